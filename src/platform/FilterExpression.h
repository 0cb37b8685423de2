#pragma once

#include "platform/DataSetTypes.h"
#include "platform/FieldType.h"
#include "platform/RecordLayout.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class TRecordStore;
struct TEqualityKey;

// A record of a batch given to the filter: its buffer and id.
struct TFilterRow
{
    const uint8_t* rec;
    uint32_t id;
};

// A local filter expression, parsed once into a tree and evaluated on record buffers:
// field names (bare, [bracketed] or "quoted"), 'text' literals (apostrophes doubled), numbers,
// TRUE/FALSE, = <> != > < >= <=, [NOT] LIKE with % and _, IS [NOT] NULL, [NOT] IN (...),
// AND/OR/NOT and parentheses. Comparisons with a null field are unknown (SQL-like), so a null
// never equals or differs from a literal; "= NULL" and "<> NULL" read as IS NULL / IS NOT NULL.
// Dates are text literals ('2024-01-31' or '31/01/2024'). With partial compare on, a text
// literal ending in '*' compared by = or <> matches by prefix.
class TFilterExpression
{
public:
    // Finds the slot and type of a field by name; false when there is none.
    using TResolver = std::function<bool(const QString& name, int& slot, TFieldType& type)>;

    // Throws EDatabaseError with a message naming the fault.
    TFilterExpression(const QString& text, const TRecordStore& store, const TResolver& resolve,
                      TFilterOptions options);

    bool matches(const uint8_t* record) const { return eval(m_root, record) == True; }
    // Keeps, in their order, the rows whose records match (as matches() says) and returns how many.
    // Each term and-ed at the top runs over the whole batch in turn, the cheap ones first, so a
    // row stops being read at the first term it fails.
    size_t keepMatching(TFilterRow* rows, size_t n) const;
    // A field = constant that every matching record satisfies (the first one and-ed at the top),
    // for an index to find the candidates by; false when there is none.
    bool equalityKey(TEqualityKey& key) const;
    // Takes text when it only puts another text literal in this lone field = 'text' comparison
    // (a detail following its master's key asks for one per master); false, changing nothing,
    // when the new text needs a full compile.
    bool rebind(const QString& text);
    const TRecordStore& store() const { return m_store; }
    // The slots the expression reads: a record whose slots keep their bytes keeps its answer.
    const std::vector<int>& slotsRead() const { return m_slotsRead; }

private:
    enum Tri : uint8_t { False = 0, True = 1, Unknown = 2 };
    enum class Kind : uint8_t { And, Or, Not, Const, CmpConst, CmpField, IsNull, Like, BoolField, InList };
    enum class Op : uint8_t { Eq, Ne, Gt, Lt, Ge, Le };
    struct Node
    {
        Kind kind;
        Op op = Op::Eq;
        bool negate = false;
        bool prefix = false; // partial compare of a text literal
        Tri constant = Unknown;
        int slot = -1, slot2 = -1;
        TSlotKind slotKind = TSlotKind::Int32, slotKind2 = TSlotKind::Int32;
        uint32_t offset = 0, offset2 = 0;
        int64_t i = 0;
        double d = 0;
        bool useDouble = false;
        QString text;
        std::vector<int> children;
        std::vector<int> list; // InList: CmpConst nodes
        QByteArray latin1;     // a text literal as Latin-1 bytes, when it has no other character
        bool ascii = false;    // ... and all of them are ASCII (folded to lower case when ignoring case)
    };
    // One term of keepMatching: compacts rows to those whose record makes the node true.
    using TStep = size_t (*)(const TFilterExpression&, const Node&, TFilterRow*, size_t);
    struct Step
    {
        TStep run;
        int node;
        int cost;
    };
    struct Token
    {
        enum Type { End, Ident, Field, String, Number, LParen, RParen, Comma, Oper } type = End;
        QString text;
    };
    struct Operand
    {
        bool isField = false;
        bool isNull = false;
        int slot = -1;
        TFieldType type = TFieldType::ftUnknown;
        enum { None, Str, Num, Bool } lit = None;
        QString text;
        bool boolean = false;
    };

    static bool applyOp(Op op, int c)
    {
        // Bit c + 1 of each operator's mask: whether it holds for c < 0, c == 0, c > 0.
        constexpr uint8_t holds[] = {0b010, 0b101, 0b100, 0b001, 0b110, 0b011}; // Eq Ne Gt Lt Ge Le
        return (holds[size_t(op)] >> ((c > 0) - (c < 0) + 1)) & 1;
    }
    Tri eval(int node, const uint8_t* rec) const;
    Tri compareConst(const Node& n, const uint8_t* rec) const;
    Tri compareFields(const Node& n, const uint8_t* rec) const;
    bool like(const Node& n, const uint8_t* rec) const;
    void plan();
    Step stepFor(int node);
    static size_t keepGeneral(const TFilterExpression& e, const Node& n, TFilterRow* rows, size_t count);
    template <typename T, Op op> static size_t keepInteger(const TFilterExpression&, const Node& n, TFilterRow* rows, size_t count);
    template <typename T> static TStep integerStep(Op op);
    static size_t keepBool(const TFilterExpression&, const Node& n, TFilterRow* rows, size_t count);
    static size_t keepNull(const TFilterExpression&, const Node& n, TFilterRow* rows, size_t count);
    template <bool Folded, bool Whole>
    static size_t keepText(const TFilterExpression& e, const Node& n, TFilterRow* rows, size_t count);

    void tokenize(const QString& text);
    const Token& peek() const { return m_tokens[m_pos]; }
    bool acceptKeyword(const char* word);
    [[noreturn]] void syntaxError() const;
    int parseChain(const char* word, Kind kind, int (TFilterExpression::*next)());
    int parseOr();
    int parseAnd();
    int parseNot();
    int parsePrimary();
    Operand parseOperand();
    int makeCompare(const Operand& a, Op op, const Operand& b);
    int makeConstCompare(const Operand& field, Op op, const Operand& lit);
    int add(Node n);

    const TRecordStore& m_store;
    TResolver m_resolve;
    Qt::CaseSensitivity m_cs;
    bool m_partial;
    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    std::vector<Node> m_nodes;
    int m_root = -1;
    std::vector<Step> m_steps;
    std::vector<int> m_slotsRead;
};
