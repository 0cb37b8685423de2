#include "VendaServidorTeste.h"

#include "payments/NotaDebitoPersonalizadaData.h"
#include "payments/RegistrarPayments.h"
#include "payments/ui/VendaImpressao.h"
#include "payments/ui/VendaImpressaoMultiplaForm.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "registers/RegistrarRegisters.h"
#include "reports/SaidaRelatorio.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The wrap of the included services and remarks: breaks after spaces and hyphens, quoted passages
// whole, nothing past the width.
TEST(NotaDebitoTexto, QuebraTexto)
{
    struct Caso
    {
        QString texto;
        int largura;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {u"um dois tres"_s, 7, {u"um dois"_s, u"tres"_s}},
        {u"ida-e-volta curta"_s, 8, {u"ida-e-"_s, u"volta"_s, u"curta"_s}},
        {u"a \"b c d\" e"_s, 4, {u"a"_s, u"\"b c d\""_s, u"e"_s}},
        {u"linha1\nlinha2"_s, 20, {u"linha1"_s, u"linha2"_s}},
        {QString(), 10, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TNotaDebitoPersonalizadaData::QuebrarTexto(c.texto, c.largura), c.esperado) << c.texto.toStdString();
}

TEST(VendaImpressaoOrdem, OrdemPorTipo)
{
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiReciboComContrato).Index, 0);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiRecibo).Index, 1);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiAutorizacaoDebitoCVC).Index, 2);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiNotaDebito).Index, 3);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiVoucher).Index, 6);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiVendaDetalhada).Index, 8);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiTodas).Index, 0);
}

namespace {

QString idDoc(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

class TSaidaGravada : public TSaidaRelatorio
{
public:
    void Visualizar(TCustomDmReport& modulo) override
    {
        ++vezes;
        nome = modulo.Report().Nome;
        paginas = modulo.Report().Preparado().Count();
    }
    bool Imprimir(TRelatorio&) override { return false; }
    int vezes = 0;
    QString nome;
    int paginas = 0;
};

class VendaImpressaoServidor : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        if (IsSkipped())
            return;
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            RegistrarPayments(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        t = std::make_unique<TVendaTeste>();
        ASSERT_TRUE(t->v().AbrirVenda(idDoc("docvenda")));
        t->v().AtualizarFinanceiroCliente();
        saida = std::make_shared<TSaidaGravada>();
        TSaidaRelatorio::Instalar(saida);
    }
    void TearDown() override
    {
        TFormVendaImpresssoMultipla::OnExecutar = nullptr;
        t.reset();
        VendaServidor::TearDown();
    }
    std::unique_ptr<TVendaTeste> t;
    std::shared_ptr<TSaidaGravada> saida;
};

} // namespace

// One kind with one candidate prints without the dialog; the bundle takes the document's name.
TEST_F(VendaImpressaoServidor, VendaSemDialogoComNomeDoRelatorio)
{
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla&) -> int {
        ADD_FAILURE() << "dialog shown";
        return QDialog::Rejected;
    };
    const auto itens = TFormVendaImpresssoMultipla::CarregarImpressoes(t->v(), TTipoImpressao::tiVenda);
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].Tipo, TTipoImpressao::tiVenda);
    TVendaImpressao::Imprimir(t->v(), TTipoImpressao::tiVenda);
    EXPECT_EQ(saida->vezes, 1);
    EXPECT_EQ(saida->nome, u"Venda 98001"_s);
}

// All kinds: the candidates in order, all unticked; ticking the voucher and a receipt prints the
// receipt first, in one preview named after the sale.
TEST_F(VendaImpressaoServidor, TodasReciboAntesDoVoucher)
{
    QStringList textos;
    TFormVendaImpresssoMultipla::OnExecutar = [&](TFormVendaImpresssoMultipla& f) {
        for (QCheckBox* c : f.Itens()) {
            textos << c->text();
            EXPECT_FALSE(c->isChecked());
            if (c->text() == u"Voucher"_s || c->text().startsWith(u"Recibo - Pagante: Beatriz"_s))
                c->setChecked(true);
        }
        return int(QDialog::Accepted);
    };
    const auto itens = TFormVendaImpresssoMultipla::CarregarImpressoes(t->v(), TTipoImpressao::tiTodas);
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].Tipo, TTipoImpressao::tiRecibo);
    EXPECT_EQ(itens[1].Tipo, TTipoImpressao::tiVoucher);
    EXPECT_EQ(textos.mid(textos.size() - 3), (QStringList{u"Venda"_s, u"Venda Detalhada"_s, u"Voucher"_s}));

    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla&) { return int(QDialog::Rejected); };
    TVendaImpressao::Imprimir(t->v(), TTipoImpressao::tiTodas);
    EXPECT_EQ(saida->vezes, 0);
}
