#pragma once

#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

// Walks the parse tree of a client's condition or ordering and refuses anything that is not what
// client conditions are made of: column references, constants, parameters, the comparison, text,
// date and full-text operators, casts to plain types, an allow-list of functions, and subqueries
// (EXISTS, IN, scalar) that read plain tables. Nothing else reaches the database.
class TConditionCheck
{
public:
    // The refusal every check of client text raises (EServiceError), with the reason when known.
    [[noreturn]] static void refuse(const QString& why = {});

    // tree: the parse of "SELECT 1 WHERE <text>"; the text must be one expression and nothing more.
    void where(const nlohmann::ordered_json& tree);
    // tree: the parse of "SELECT 1 ORDER BY <text>".
    void orderBy(const nlohmann::ordered_json& tree);
    // Tables the subqueries read (relation names as the parser gives them).
    const QSet<QString>& tables() const { return m_tables; }
    // Each table reference of the last where() or orderBy(), in the order of the text.
    struct TTableRef
    {
        QString name;
        bool aliased = false;
        int location = 0;
    };
    std::vector<TTableRef> takeRefs();

    static bool allowedFunction(const QString& name);

private:
    void expression(const nlohmann::ordered_json& node);
    void sortBy(const nlohmann::ordered_json& node);
    void subselect(const nlohmann::ordered_json& body);
    void fromItem(const nlohmann::ordered_json& node);
    const nlohmann::ordered_json& topSelect(const nlohmann::ordered_json& tree, const char* clause);

    QSet<QString> m_tables;
    std::vector<TTableRef> m_refs;
    int m_depth = 0;
};
