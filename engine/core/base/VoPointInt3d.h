#pragma once
// Integer place inside a stack of pieces: x and y of the square (y grows downward),
// z the depth in the square's stack.

#include <any>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class VoPointInt3d {
public:
    int X = 0;
    int Y = 0;
    int Z = 0;

    constexpr VoPointInt3d() noexcept = default;
    constexpr VoPointInt3d(int x, int y, int z) noexcept : X(x), Y(y), Z(z) {}

    static const VoPointInt3d Min;
    static const VoPointInt3d Max;
    static const VoPointInt3d Right;
    static const VoPointInt3d Left;
    static const VoPointInt3d Up;
    static const VoPointInt3d Down;

    // 32-bit wrap-around, kept defined by doing it unsigned.
    friend constexpr VoPointInt3d operator+(VoPointInt3d a, VoPointInt3d b) noexcept {
        return {Wrap(U(a.X) + U(b.X)), Wrap(U(a.Y) + U(b.Y)), Wrap(U(a.Z) + U(b.Z))};
    }
    friend constexpr VoPointInt3d operator-(VoPointInt3d a, VoPointInt3d b) noexcept {
        return {Wrap(U(a.X) - U(b.X)), Wrap(U(a.Y) - U(b.Y)), Wrap(U(a.Z) - U(b.Z))};
    }
    friend constexpr bool operator==(VoPointInt3d a, VoPointInt3d b) noexcept = default;

    // True only when other holds a VoPointInt3d with the same components.
    bool Equals(const std::any& other) const noexcept;
    // X + 10*Y + 100*Z with 32-bit wrap-around.
    constexpr int GetHashCode() const noexcept { return Wrap(U(X) + 10u * U(Y) + 100u * U(Z)); }
    // "(x,y,z)" with no blanks.
    std::string ToString() const;

private:
    static constexpr std::uint32_t U(int value) noexcept { return static_cast<std::uint32_t>(value); }
    static constexpr int Wrap(std::uint32_t value) noexcept { return static_cast<int>(value); }
};

inline constexpr VoPointInt3d VoPointInt3d::Min{INT_MIN, INT_MIN, INT_MIN};
inline constexpr VoPointInt3d VoPointInt3d::Max{INT_MAX, INT_MAX, INT_MAX};
inline constexpr VoPointInt3d VoPointInt3d::Right{1, 0, 0};
inline constexpr VoPointInt3d VoPointInt3d::Left{-1, 0, 0};
inline constexpr VoPointInt3d VoPointInt3d::Up{0, -1, 0};
inline constexpr VoPointInt3d VoPointInt3d::Down{0, 1, 0};

template <>
struct std::hash<VoPointInt3d> {
    std::size_t operator()(VoPointInt3d point) const noexcept {
        return static_cast<std::uint32_t>(point.GetHashCode());
    }
};
