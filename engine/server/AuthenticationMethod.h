#pragma once
// The identity kinds the backend service knows. The values double as session
// identifier names ("daid", "hvid") and friend-search keys ("lumo",
// "gamecenter", "facebook").

#include <string>

namespace Kelmbridge {

class AuthenticationMethod {
public:
    AuthenticationMethod(std::string methodName, std::string wireValue)
        : name(std::move(methodName)), value(std::move(wireValue)) {}

    static const AuthenticationMethod DeviceId;
    static const AuthenticationMethod Halvane;
    static const AuthenticationMethod Lumo;
    static const AuthenticationMethod Facebook;
    static const AuthenticationMethod GameCenter;

    std::string name;
    std::string value;
};

inline const AuthenticationMethod AuthenticationMethod::DeviceId{"Device Account", "daid"};
inline const AuthenticationMethod AuthenticationMethod::Halvane{"Halvane", "hvid"};
inline const AuthenticationMethod AuthenticationMethod::Lumo{"Lumo", "lumo"};
inline const AuthenticationMethod AuthenticationMethod::Facebook{"Facebook", "facebook"};
inline const AuthenticationMethod AuthenticationMethod::GameCenter{"GameCenter", "gamecenter"};

}  // namespace Kelmbridge
