#pragma once
// Registers the gem content records (pieces, groups, mixes, squares,
// filters, patterns) with their factory table places. KoRegisterGameTypes
// calls it.
void KoRegisterGemContentTypes();
