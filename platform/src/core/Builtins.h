#pragma once
namespace voltikon {
// Registers the engine's own component classes (once).
void registerBuiltinComponents();
} // namespace voltikon
