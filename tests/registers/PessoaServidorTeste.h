#pragma once

#include "RegistersServerTest.h"

#include "data/LookupData.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmVendedor.h"
#include "registers/EstadoDataClient.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/UsuarioAtual.h"

#include <QRandomGenerator>

// Helpers of the tests of the person register against the local server.
namespace pessoa_teste {

// A check digit of the CPF and CNPJ rule (weights from the left, mod 11).
inline QChar digitoModulo11(const QString& s, const std::vector<int>& pesos)
{
    int soma = 0;
    for (int i = 0; i < s.size(); ++i)
        soma += (s[i].unicode() - u'0') * pesos[size_t(i)];
    const int r = soma % 11;
    return QChar(u'0' + (r < 2 ? 0 : 11 - r));
}

// A valid CPF not used by an earlier run.
inline QString cpfUnico()
{
    for (;;) {
        QString base;
        for (int i = 0; i < 9; ++i)
            base += QChar(u'0' + QRandomGenerator::global()->bounded(10));
        base += digitoModulo11(base, {10, 9, 8, 7, 6, 5, 4, 3, 2});
        base += digitoModulo11(base, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
        if (valorDemo("SELECT 1 FROM pessoa WHERE cpf = '" + base.toUtf8() + "'").isEmpty())
            return base;
    }
}

// A valid CNPJ not used by an earlier run.
inline QString cnpjUnico()
{
    for (;;) {
        QString base;
        for (int i = 0; i < 8; ++i)
            base += QChar(u'0' + QRandomGenerator::global()->bounded(10));
        base += QStringLiteral("0001");
        base += digitoModulo11(base, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        base += digitoModulo11(base, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        if (valorDemo("SELECT 1 FROM pessoa WHERE cnpj = '" + base.toUtf8() + "'").isEmpty())
            return base;
    }
}

// The shared lookups a person client reaches (places, salespeople, tags, users).
inline void registrarLookupsPessoa()
{
    TLookup& lookup = GetLookup();
    for (const QMetaObject* m : {&TDmPaisClient::staticMetaObject, &TDmEstadoClient::staticMetaObject,
                                 &TDmCidadeClient::staticMetaObject, &TDmVendedor::staticMetaObject,
                                 &TDmMarcador::staticMetaObject, &TDmUsuarioLookupDataClient::staticMetaObject})
        if (!lookup.ClassesRegistradas().contains(m))
            lookup.Registrar(*m);
}

// The shared places hold pointers to each other: none is left for the next tests.
inline void removerLookupsLocais()
{
    TLookup& lookup = GetLookup();
    for (const QMetaObject* c :
         {&TDmCidadeClient::staticMetaObject, &TDmEstadoClient::staticMetaObject, &TDmPaisClient::staticMetaObject})
        for (const auto& dm : lookup.Instancias())
            if (dm->metaObject()->inherits(c)) {
                lookup.Remover(dm.get());
                break;
            }
}

} // namespace pessoa_teste

// Logged in as the demo user with full access, the person client's lookups at hand; the shared
// places go again afterwards.
class TPessoaServidorTest : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        pessoa_teste::registrarLookupsPessoa();
        DmAutorizacao().SetFullAccess(true);
        registrarUsuarioDemo(connection());
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        DmAutorizacao().SetFullAccess(true);
        pessoa_teste::removerLookupsLocais();
    }
};
