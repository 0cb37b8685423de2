#pragma once

#include "PgPool.h"

#include <QString>
#include <nlohmann/json.hpp>

// The custom-field definitions of a customer (table campo_customizavel of its schema), as the web
// API answers "custom_fields": an array of {"id", "module_id", "name", "kind", "required",
// "active", "choices" (";"-separated text), "created_at" (ISO 8601, UTC)}, ordered by id.
class TCustomFieldDefinitions
{
public:
    TCustomFieldDefinitions() = delete;

    // moduleId empty: every module's.
    static nlohmann::ordered_json list(TPgPool& pool, const QString& schema, const QString& moduleId);
};
