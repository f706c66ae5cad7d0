#pragma once
// Private: closedness in the kernel's sense, shared by the body kinds and the bridge.

#include <span>

#include "krv/topology.h"

namespace KRV::detail {
// A face without loops closes itself only on a surface without boundary (a full
// sphere or torus, or a surface closed both ways).
bool self_closing(FACE const* face);
// Every edge of the faces used exactly twice with opposite senses, and every face
// without loops self-closing.
bool closed_faces(std::span<FACE* const> faces);
}  // namespace KRV::detail
