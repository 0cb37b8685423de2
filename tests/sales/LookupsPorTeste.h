#pragma once

#include "data/AppRegistry.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/LookupData.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <vector>

// Puts the shared lookups back as they were when each test started: the stand-ins an in-memory
// test registers go, with their classes, and so do the server's lookups a server test loaded,
// whatever order the tests run in. The classes the server fixtures register once (their
// registrations run a single time per program) are lent to the tests whose fixture asks for them
// with Manter(); every other test runs without them, so an in-memory test never reads the server's
// registers because a server test happened to run before it.
class TLookupsPorTeste : public testing::EmptyTestEventListener
{
public:
    // From a server fixture's SetUp: the classes the fixtures registered are there for this test,
    // and those registered now are lent to the next server tests too.
    static void Manter()
    {
        TLookup& lookup = GetLookup();
        for (const QMetaObject* m : Mantidas())
            if (!lookup.ClassesRegistradas().contains(m))
                lookup.Registrar(*m);
        for (const QMetaObject* m : lookup.ClassesRegistradas())
            if (!Mantidas().contains(m))
                Mantidas().append(m);
        // The registers' custom-field definitions read the server through one of those classes.
        TAppRegistry& registro = TAppRegistry::Instance();
        if (auto metadados = registro.TryGet<ICustomFieldsMetadata>())
            Metadados() = metadados;
        else if (Metadados())
            registro.Add<ICustomFieldsMetadata>(Metadados(), true);
    }
    // Before the suite's own set-up, which may register some of them for itself.
    void OnTestSuiteStart(const testing::TestSuite&) override
    {
        for (const QMetaObject* m : Mantidas())
            GetLookup().Desregistrar(*m);
        if (Metadados() && TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>() == Metadados())
            TAppRegistry::Instance().Remove<ICustomFieldsMetadata>();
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
            if (!m_classes.contains(m))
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
    static std::shared_ptr<ICustomFieldsMetadata>& Metadados()
    {
        static std::shared_ptr<ICustomFieldsMetadata> metadados;
        return metadados;
    }
    QList<const QMetaObject*> m_classes;
    std::vector<const TCustomDM*> m_instancias;
};
