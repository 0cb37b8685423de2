// The CVC statement rows against the local server: the edit rights of imported and typed rows,
// on the client and on the server, and the "edited" mark.
#include "IntegracaoTeste.h"

#include "data/QueryDataSet.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

namespace {

class CVCExtrato : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9999%'; INSERT INTO cvc_tipo_movimento "
                     "VALUES (0, 'VENDA') ON CONFLICT DO NOTHING");
    }
    // A row saved as the import saves it; its key.
    QString novaLinha(TDmExtratoCVC& dm, const char* importado)
    {
        dm.setImportando(true);
        // The shared movement types as the server now holds them.
        dm.TipoMovimentoLookup()->cdsCVCTipoMovimento->Close();
        dm.TipoMovimentoLookup()->cdsCVCTipoMovimento->Open();
        dm.cdsCVCExtrato->OpenEmpty();
        dm.cdsCVCExtrato->Append();
        dm.NUMERO_RECIBO->setAsString(u"99990001"_s);
        dm.DATA_MOVIMENTACAO->setAsDate(QDate(2026, 3, 5));
        dm.TIPO_MOVIMENTO_ID->setAsInteger(0);
        dm.IMPORTADO->setAsString(QString::fromLatin1(importado));
        dm.TOTAL_LANCAMENTOS->setAsCurrency(*Currency::parse(u"1500.50"));
        dm.cdsCVCExtrato->Post();
        EXPECT_EQ(dm.cdsCVCExtrato->ApplyUpdates(0), 0);
        dm.setImportando(false);
        return dm.CVC_EXTRATO_ID->AsString();
    }
};

// The server's answer to a change made by a caller holding no right.
QString alterarSemDireito(const QString& id, const QByteArray& atribuicao)
{
    return valorDemo("CREATE OR REPLACE FUNCTION pg_temp.tentar() RETURNS text LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM set_config('zinvo.usuario_id', '0d6f2c4e-1111-4222-8333-944455556666', true); "
                     "UPDATE cvc_extrato SET " + atribuicao + " WHERE cvc_extrato_id = '" + id.toUtf8() + "'; "
                     "RETURN 'gravou'; EXCEPTION WHEN OTHERS THEN RETURN SQLERRM; END $$; SELECT pg_temp.tentar()");
}

} // namespace

TEST_F(CVCExtrato, DireitosDeEdicao)
{
    struct Caso
    {
        const char* importado;
        const char* permissao;
        QString mensagemServidor;
    } casos[] = {
        {"1", TDmExtratoCVC::PermissaoEditarImportados,
         u"ValidationError: Você não tem permissão para editar registros de Extrato importados da CVC."_s},
        {"0", TDmExtratoCVC::PermissaoEditar, u"ValidationError: Você não tem permissão para editar registros de Extrato."_s},
    };
    for (const Caso& c : casos) {
        std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
        const QString id = novaLinha(*dm, c.importado);
        EXPECT_EQ(dm->EDITADO->AsString(), u"0"_s);
        EXPECT_EQ(dm->TIPO_MOVIMENTO->AsString(), u"VENDA"_s);
        EXPECT_EQ(dm->NUMERO_FILIAL->AsString(), u"9999"_s);
        EXPECT_EQ(dm->SITUACAO_NF->AsString(), u"Não Gerada"_s);
        auto direitos = std::make_shared<TAutorizacaoFalsa>();
        dm->setAutorizacao(direitos);

        // A link to a sale is no edit: no right asked, no mark.
        dm->cdsCVCExtrato->Edit();
        dm->VENDA_ID->setAsString(u"7a1b2c3d-0000-4000-8000-000000000001"_s);
        dm->cdsCVCExtrato->Post();
        EXPECT_TRUE(direitos->verificacoes.isEmpty()) << c.importado;
        EXPECT_EQ(dm->EDITADO->AsString(), u"0"_s);

        // Any other change needs the right of its kind of row, then marks the row.
        const QString pedido = QString::fromLatin1(c.permissao) + u'|' + dm->EMPRESA_ID->AsString();
        dm->cdsCVCExtrato->Edit();
        dm->PRODUTO->setAsString(u"PACOTE NORDESTE"_s);
        EXPECT_THROW(dm->cdsCVCExtrato->Post(), EValidationError);
        EXPECT_EQ(direitos->verificacoes, QStringList{pedido});
        direitos->direitos << pedido;
        dm->cdsCVCExtrato->Post();
        EXPECT_EQ(dm->EDITADO->AsString(), u"1"_s);
        EXPECT_EQ(dm->cdsCVCExtrato->ApplyUpdates(0), 0);
        EXPECT_EQ(valorDemo("SELECT editado || produto || venda_id FROM cvc_extrato WHERE cvc_extrato_id = '" +
                            id.toUtf8() + "'"),
                  u"1PACOTE NORDESTE7a1b2c3d-0000-4000-8000-000000000001"_s);

        // The server holds the same rule whatever the client sends.
        EXPECT_EQ(alterarSemDireito(id, "produto = 'OUTRO'"), c.mensagemServidor) << c.importado;
        EXPECT_EQ(alterarSemDireito(id, "venda_id = NULL, excluido = '1'"), u"gravou"_s) << c.importado;
    }
    executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9999%'");
}
