#pragma once

#include <algorithm>
#include <vector>

// The figures the benchmarks print: a series of measurements with its median and worst, and a
// target's verdict.
struct Series {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double median() const
    {
        if (v.empty()) return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
    double worst() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

inline const char* verdict(bool met) { return met ? "met" : "missed"; }
