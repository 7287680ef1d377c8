#pragma once
// Marks an animation field whose animation must not last zero time. Nothing
// reads the mark; it states a rule for the content that fills the field.

struct NotZeroDurationAttribute {};
