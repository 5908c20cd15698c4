#pragma once
// The functions of the floors' symbol probes, declared by hand as a floor
// might declare a function of another: each is defined in the file named
// after its floor, and the build's symbol check decides which floor may
// call it.

namespace zq::probe {

int entryFunction();
int keyingFunction();
int rigFunction();
int logWindowFunction();

// Defined only where an instance is asked for by name, as a library's
// explicit instances are: the instance is a weak symbol of that file.
template <typename T>
T twice(T value);

// Kept a call, so every file that uses it holds a weak copy of its own.
[[gnu::noinline]] inline int shared(int value)
{
    return value * 3 + 1;
}

} // namespace zq::probe
