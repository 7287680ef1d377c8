#pragma once
// The drop's plain form, kept to check its masks against: while set on a
// thread, that thread's drops read the board square by square and set each
// square's wait and speed alone. Off by default.

class KoDropSquareReads {
public:
    static void SetEverySquare(bool on) noexcept;
};
