#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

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

// A figure of /proc/self/status ("VmHWM:", say), in KiB; -1 when it cannot be read.
inline long statusKiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// The environment of a client started by a bench: its settings, data and caches in `home` (a
// fresh folder of the run), drawn offscreen when there is no display.
inline QProcessEnvironment privateHomeEnvironment(const QDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("HOME"), home.path());
    if (qEnvironmentVariableIsEmpty("DISPLAY")) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// As above, for a viewer who agreed to the privacy terms before: the dialog stays away.
inline QProcessEnvironment agreedHomeEnvironment(const QDir& home)
{
    QFile prefs(home.filePath(QStringLiteral("config/Vora/VoraDesktop.conf")));
    if (home.mkpath(QStringLiteral("config/Vora")) && prefs.open(QIODevice::WriteOnly))
        prefs.write("[General]\nPrivateProtocolShowed=true\n");
    return privateHomeEnvironment(home);
}
