#pragma once
// The one way a test reaches inside a class of the program. A class that a
// test must look into or set up says, in its private part and nowhere else,
//
//     template <class> friend struct testing::Access; // tests only
//
// and the tests specialise testing::Access<ThatClass> with static functions
// for what they need: one specialisation per class, in one header under
// tests/ (tests/console/ConsoleAccess.h is frmCtl's), so that each test and
// benchmark executable sees one definition. The program never defines one:
// whatever sits behind this friend is there for tests and benchmarks alone.
//
// Inside a namespace that has a `testing` of its own, write ::testing::Access.
namespace testing {
template <class T>
struct Access;
} // namespace testing
