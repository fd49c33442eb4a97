#pragma once

namespace engine {

// The scene module cannot draw; this gives LayerColor its fill (once, on the first renderer).
void installLayerColorDrawing();

} // namespace engine
