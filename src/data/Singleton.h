#pragma once

// Base of the process-wide services: one instance per class, created on first use (thread-safe,
// as a function-local static) and destroyed at program end. A service declares its constructor
// and destructor private and befriends TSingleton<itself>, so it can be neither built nor freed
// by hand.
template<class T>
class TSingleton
{
public:
    static T& Instance()
    {
        static T instance;
        return instance;
    }

    TSingleton(const TSingleton&) = delete;
    TSingleton& operator=(const TSingleton&) = delete;

protected:
    TSingleton() = default;
    ~TSingleton() = default;
};
