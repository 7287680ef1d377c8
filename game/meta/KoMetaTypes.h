#pragma once
// Registers the game flow's records (placement buttons) with their factory
// table places. The content registration calls it.
void KoRegisterMetaTypes();
