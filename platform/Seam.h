#pragma once
// A test seam: the real implementation unless a test put a stand-in in.
// Used from one .cpp each, so each seam's state lives in one place.
template <class Interface, class Real>
struct Seam {
    static Interface &current()
    {
        static Real real;
        return replacement ? *replacement : real;
    }
    static inline Interface *replacement = nullptr; // nullptr: the real one
};
