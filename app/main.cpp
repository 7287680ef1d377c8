#include <cstdio>

int main() {
    std::puts("quorv: headless engine host");
    return 0;
}
