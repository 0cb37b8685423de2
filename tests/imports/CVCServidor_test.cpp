// The CVC franchise's tables and settings against the local server: movement types, the register
// of imported statement files and the person that stands for CVC.
#include "IntegracaoTeste.h"

#include "data/ParamItem.h"
#include "data/QueryDataSet.h"
#include "imports/CVCUtils.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/RegistrarImports.h"
#include "platform/Field.h"
#include "shell/GanchosShell.h"
#include "shell/ServicosCadastro.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CVCServidor : public TImportacaoServidorTeste
{
protected:
    // The two companies' settings go back to what the demo had (the beach branch is a CVC store
    // there), whatever order the tests run in.
    void SetUpImportacao() override
    {
        RegistrarImports();
        for (const QString& e : {financedemo::EmpresaCentral, financedemo::EmpresaPraia})
            for (const QString& c : {u"CVC_Agencia"_s, u"PessoaCVC"_s})
                m_achados.push_back(GetParamManager().ParamByName(c).ValueByCompany(e));
    }
    void TearDown() override
    {
        TServicosCadastro::SetListaMenu({});
        if (!m_achados.empty()) {
            size_t i = 0;
            for (const QString& e : {financedemo::EmpresaCentral, financedemo::EmpresaPraia})
                for (const QString& c : {u"CVC_Agencia"_s, u"PessoaCVC"_s})
                    GetParamManager().ParamByName(c).SetValueByCompany(e, m_achados[i++]);
        }
        TImportacaoServidorTeste::TearDown();
    }

    std::vector<QVariant> m_achados;
};

QString tiposGravados()
{
    return valorDemo("SELECT string_agg(cvc_tipo_movimento_id || '=' || descricao, ',' ORDER BY cvc_tipo_movimento_id) "
                     "FROM cvc_tipo_movimento");
}

} // namespace

// New codes are added, a stored one keeps its description, and a bad file saves nothing.
TEST_F(CVCServidor, TiposDeMovimento)
{
    executarDemo("DELETE FROM cvc_tipo_movimento; INSERT INTO cvc_tipo_movimento VALUES (0, 'VENDA ANTIGA')");
    std::unique_ptr<TDmCVCTipoMovimento> dm(TCustomDM::Criar<TDmCVCTipoMovimento>());
    dm->ImportarTipoMovimento({u"CD;DS"_s, u"0;VENDA"_s, u"1;VENDA ADICIONAL"_s, u" "_s, u"19;REPASSE MASTER"_s},
                              u"TipoMovimento_1.txt"_s);
    EXPECT_EQ(tiposGravados(), u"0=VENDA ANTIGA,1=VENDA ADICIONAL,19=REPASSE MASTER"_s);

    struct Caso
    {
        QStringList arquivo;
        QString mensagem;
    } casos[] = {
        {{u"CD;DS"_s, u"2;CANCELAMENTO"_s, u"4"_s},
         u"Linha 3 do arquivo TipoMovimento_2.txt possui menos colunas que o cabeçalho."_s},
        {{u"CD;DS"_s, u"2;CANCELAMENTO"_s, u"A;ERRADO"_s},
         u"Linha 3 do arquivo TipoMovimento_2.txt: o código do tipo de movimento 'A' não é um número inteiro."_s},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(mensagemFinanceira([&] { dm->ImportarTipoMovimento(c.arquivo, u"TipoMovimento_2.txt"_s); }), c.mensagem);
        EXPECT_EQ(tiposGravados(), u"0=VENDA ANTIGA,1=VENDA ADICIONAL,19=REPASSE MASTER"_s);
    }
    executarDemo("DELETE FROM cvc_tipo_movimento");
}

// A statement file is registered once; the second save of its name is refused.
TEST_F(CVCServidor, ArquivoDeExtratoUmaVez)
{
    executarDemo("DELETE FROM cvc_arquivo WHERE cvc_arquivo = 'Extrato_20260305.txt'");
    for (int vez = 0; vez < 2; ++vez) {
        std::unique_ptr<TDmCVCArquivo> dm(TCustomDM::Criar<TDmCVCArquivo>());
        dm->cds->OpenEmpty();
        dm->cds->Append();
        dm->CVC_ARQUIVO->setAsString(u"Extrato_20260305.txt"_s);
        dm->cds->Post();
        EXPECT_EQ(mensagemFinanceira([&] { dm->cds->ApplyUpdates(0); }),
                  vez == 0 ? QString() : u"Arquivo de extrato já importado."_s);
    }
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cvc_arquivo WHERE cvc_arquivo = 'Extrato_20260305.txt'"), u"1"_s);
    executarDemo("DELETE FROM cvc_arquivo WHERE cvc_arquivo = 'Extrato_20260305.txt'");
}

// The person setting is only filled for an active franchise that has none: from the user's
// first company in menu order that has one, else the fixed person.
TEST_F(CVCServidor, ParametroPessoaCVC)
{
    const QString central = financedemo::EmpresaCentral, praia = financedemo::EmpresaPraia;
    const QString outraPessoa = u"5b0c2f7e-1d4a-4e8b-9c3f-2a6d8e0b4c17"_s;
    TServicosCadastro::SetListaMenu([&] { return QStringList{praia, central}; });
    TParamItem& agencia = GetParamManager().ParamByName(u"CVC_Agencia"_s);
    TParamItem& pessoa = GetParamManager().ParamByName(u"PessoaCVC"_s);
    struct Caso
    {
        const char* nome;
        bool ativa;
        QString propria, daOutra, esperada;
    } casos[] = {
        {"integração desligada", false, QString(), outraPessoa, QString()},
        {"valor de outra empresa", true, QString(), outraPessoa, outraPessoa},
        {"pessoa fixa", true, QString(), QString(), QString::fromLatin1(TCVCUtils::PessoaCVCPadrao)},
        {"valor próprio mantido", true, u"7e1f0a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b"_s, outraPessoa,
         u"7e1f0a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b"_s},
    };
    for (const Caso& c : casos) {
        agencia.SetValueByCompany(central, c.ativa);
        pessoa.SetValueByCompany(central, c.propria);
        pessoa.SetValueByCompany(praia, c.daOutra);
        EXPECT_EQ(TCVCUtils::IntegracaoCVCAtiva(), c.ativa) << c.nome;
        TGanchosShell::Executar(TGanchosShell::grConfigurarParametroPessoaCVC);
        EXPECT_EQ(pessoa.ValueByCompany(central).toString().trimmed(), c.esperada) << c.nome;
        EXPECT_EQ(pessoa.ValueByCompany(praia).toString().trimmed(), c.daOutra) << c.nome;
    }
    // Without a current company there is no franchise.
    GetParamManager().SetCompanyID(QVariant());
    EXPECT_FALSE(TCVCUtils::IntegracaoCVCAtiva());
    GetParamManager().SetCompanyID(central);
}

TEST(CVCUtils, MensagemArquivoExtratoInvalido)
{
    EXPECT_EQ(TCVCUtils::MensagemArquivoExtratoInvalido(u"Recibo sem data."_s),
              u"Arquivo de extrato inválido.|Recibo sem data.\nEntre em contato com o service desk da CVC, informe este "
              u"erro e solicite a geração de um novo arquivo de extrato."_s);
}
