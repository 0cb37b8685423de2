#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Writes to the web API: post a JSON document to a resource, or delete one. The synchronous
// verbs raise on failure; the asynchronous ones return at once and work off the main thread.
class IRESTApiVerbs
{
public:
    static constexpr const char* IID = "{5B81B117-48B9-4313-B741-CA89BF2EB6ED}";
    virtual ~IRESTApiVerbs() = default;

    virtual void Post(const QString& Resource, const nlohmann::ordered_json& Json) = 0;
    virtual void PostAsync(const QString& Resource, const nlohmann::ordered_json& Json) = 0;
    virtual void Delete(const QString& Resource) = 0;
    virtual void DeleteAsync(const QString& Resource) = 0;
};
