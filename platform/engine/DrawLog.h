#pragma once
// What cameras draw after rendering, kept as a log instead of pixels. Code in
// a post-render callback draws through GL; each Begin..End is one command.
//
//     material.SetPass(0);
//     GL::PushMatrix(); GL::LoadOrtho(); GL::Color(material.GetColor());
//     GL::Begin(GL::Quads); GL::Vertex3(0, 0, 0); ...; GL::End(); GL::PopMatrix();

#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"

namespace platform {

struct DrawCommand {
    std::string camera;    // the camera whose post-render drew it; empty outside one
    std::string material;  // the material of the last SetPass; empty without one
    int frame = 0;
    int mode = 0;               // GL::Quads, GL::Lines, GL::Triangles
    bool orthographic = false;  // under LoadOrtho: vertices are in the unit square of the screen
    Color color;
    std::vector<Vector3> vertices;
};

class DrawLog {
public:
    static const std::vector<DrawCommand>& GetCommands() noexcept;
    static void Clear() noexcept;
};

class GL {
public:
    static constexpr int Lines = 1;
    static constexpr int Triangles = 4;
    static constexpr int Quads = 7;

    static void PushMatrix();
    // Throws std::logic_error without a matching push.
    static void PopMatrix();
    static void LoadOrtho() noexcept;
    static void Color(platform::Color color) noexcept;
    static void Begin(int mode);
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 vertex) { Vertex3(vertex.x, vertex.y, vertex.z); }
    // Throws std::logic_error without a Begin.
    static void End();
};

}  // namespace platform
