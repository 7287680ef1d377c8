#pragma once
// Marks references to config files: an ordered set of them may carry a
// file's whole content under its GUID, which creates the file on the spot.

class IVoClientConfigFilePointer {
public:
    virtual ~IVoClientConfigFilePointer() = default;
};
