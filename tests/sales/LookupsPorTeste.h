#pragma once

#include "data/LookupData.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <vector>

// Puts the shared lookups back as they were when each test started: the stand-ins an in-memory
// test registers go, with their classes, and so do the server's lookups a server test loaded,
// whatever order the tests run in. The classes the server fixtures register once stay.
class TLookupsPorTeste : public testing::EmptyTestEventListener
{
public:
    // The classes registered now stay registered after the test.
    static void Manter()
    {
        for (const QMetaObject* m : GetLookup().ClassesRegistradas())
            if (!Mantidas().contains(m))
                Mantidas().append(m);
    }
    void OnTestStart(const testing::TestInfo&) override
    {
        TLookup& lookup = GetLookup();
        m_classes = lookup.ClassesRegistradas();
        m_instancias.clear();
        for (const auto& dm : lookup.Instancias())
            m_instancias.push_back(dm.get());
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        TLookup& lookup = GetLookup();
        for (size_t i = lookup.Instancias().size(); i-- > 0;) {
            TCustomDM* dm = lookup.Instancias()[i].get();
            if (std::find(m_instancias.begin(), m_instancias.end(), dm) == m_instancias.end())
                lookup.Remover(dm);
        }
        const QList<const QMetaObject*> atuais = lookup.ClassesRegistradas();
        for (const QMetaObject* m : atuais)
            if (!m_classes.contains(m) && !Mantidas().contains(m))
                lookup.Desregistrar(*m);
        for (const QMetaObject* m : m_classes)
            if (!lookup.ClassesRegistradas().contains(m))
                lookup.Registrar(*m);
    }

private:
    static QList<const QMetaObject*>& Mantidas()
    {
        static QList<const QMetaObject*> classes;
        return classes;
    }
    QList<const QMetaObject*> m_classes;
    std::vector<const TCustomDM*> m_instancias;
};
