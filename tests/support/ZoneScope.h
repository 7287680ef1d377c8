#pragma once
// Sets the device zone (a POSIX zone string, so no zone database is needed)
// for a scope and puts the previous one back.
//
//     ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");  // local time is New York's until the scope ends

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* previous = std::getenv("TZ")) _previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (_previous) {
            setenv("TZ", _previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> _previous;
};
