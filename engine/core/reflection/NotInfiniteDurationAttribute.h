#pragma once
// Marks an animation field that a loop may wait on: its animation must not
// repeat for ever, or the wait would never end. Nothing reads the mark; it
// states a rule for the content that fills the field.

struct NotInfiniteDurationAttribute {};
