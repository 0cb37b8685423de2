/*
 * Hands out a single owner object, made on first use together with a GoogleTest listener that
 * deletes its children after each test.
 */
#include "support/PendentesDoTeste.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

class TLimparPendentes : public testing::EmptyTestEventListener
{
public:
    explicit TLimparPendentes(QObject& dono) : m_dono(dono) {}
    void OnTestEnd(const testing::TestInfo&) override
    {
        // A copy, because each child deleted removes itself from the owner's own list.
        const QObjectList filhos = m_dono.children();
        qDeleteAll(filhos);
    }

private:
    QObject& m_dono;
};

} // namespace

QObject& PendentesDoTeste()
{
    static QObject* dono = [] {
        auto* o = new QObject;
        // GoogleTest owns the listener; the owner lives as long as the program.
        testing::UnitTest::GetInstance()->listeners().Append(new TLimparPendentes(*o));
        return o;
    }();
    return *dono;
}
