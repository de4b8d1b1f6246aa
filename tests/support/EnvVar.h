// An environment variable set (or, for a null value, removed) for a test's scope and
// restored on exit, so that one test's setting never leaks into the next.
//
//     TEnvVar home("HOME", "/tmp/x");
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TEnvVar
{
public:
    TEnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TEnvVar()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    TEnvVar(const TEnvVar&) = delete;
    TEnvVar& operator=(const TEnvVar&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
