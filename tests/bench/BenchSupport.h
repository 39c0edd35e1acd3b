// What the benchmark programs share: a stopwatch, a watch on the message loop and whole-file
// reading and writing.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

class Stopwatch {
  public:
    Stopwatch() { QueryPerformanceCounter(&start_); }
    double Seconds() const {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(now.QuadPart - start_.QuadPart) /
               static_cast<double>(frequency.QuadPart);
    }
    double Milliseconds() const { return Seconds() * 1000; }

  private:
    LARGE_INTEGER start_;
};

// The longest time between two passes of the message loop while it lives, seen by a timer
// that asks for one every 10 ms.
class LoopWatch {
  public:
    LoopWatch() : timer_(SetTimer(nullptr, 0, 10, OnTick)) {
        last_ = GetTickCount();
        longest_ = 0;
    }
    ~LoopWatch() { KillTimer(nullptr, timer_); }
    static DWORD Longest() { return longest_; }

  private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
        const DWORD now = GetTickCount();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    static inline DWORD last_ = 0, longest_ = 0;
    UINT_PTR timer_;
};

bool WriteWholeFile(const std::string& path, const std::string& content);
