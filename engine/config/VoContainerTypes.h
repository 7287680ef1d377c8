#pragma once
// Registers the record and list classes in the type registry, so that
// classes built on them can name them as their base.

// Referenced by the files that register such classes: a static library keeps
// the registration lines only when something references their object file.
bool VoContainerTypesRegistered() noexcept;
