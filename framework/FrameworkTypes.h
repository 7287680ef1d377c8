#pragma once
// Registers the framework's classes after the value model's
// (VoRegisterConfigTypes), the game's crash-reporter settings among them: the
// framework reaches that class only through the registry. Called once at
// start-up by every binary that uses the framework; later calls do nothing.

namespace Thornvale::UF {

void RegisterFrameworkTypes();

}  // namespace Thornvale::UF
