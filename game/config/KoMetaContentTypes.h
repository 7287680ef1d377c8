#pragma once
// Registers the view tables, timed events, meta content files, loading tips
// and local notifications with their factory table places, and the layers
// they hold records of (game flow, SDK). KoRegisterGameTypes calls it.
void KoRegisterMetaContentTypes();
