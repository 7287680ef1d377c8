#pragma once
// Names the folder of animation assets that goes with a field; read by the
// authoring tools only.

#include <string>
#include <utility>

struct AnimationFolderAttribute {
    explicit AnimationFolderAttribute(std::string folderName) : FolderName(std::move(folderName)) {}
    std::string FolderName;
};
