#pragma once

#include <QString>
#include <exception>

// A target of the logging facade. The facade fills patterns and masks secrets before a handler is
// called, so handlers receive finished texts only. Handlers may be called from any thread.
class ILog
{
public:
    virtual ~ILog() = default;

    // Unique among the registered handlers (compared exactly).
    virtual QString Name() const = 0;
    virtual void Started() = 0;
    virtual void Finished() = 0;
    virtual void Info(const QString& msg) = 0;
    virtual void Warning(const QString& msg) = 0;
    virtual void Debug(const QString& msg) = 0;
    // E may hold anything thrown; a handler ignores what is not a std::exception.
    virtual void Exception(const std::exception_ptr& e, const QString& msg) = 0;
    virtual void Custom(const QString& msg) = 0;
    virtual void SQL(const QString& msg) = 0;
};
