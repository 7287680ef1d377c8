#pragma once
// Registers the tutorial records (highlight slides, talk bubbles), the
// payload records of level events and their union, with their factory table
// places. KoRegisterGameTypes calls it.
void KoRegisterEventPayloadTypes();
