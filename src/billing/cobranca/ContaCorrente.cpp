/*
 * Holds one billing account with its documents and turns each request into calls on three helpers:
 * the TBancoCobranca chosen by the bank code for what differs between banks, TDigitosBoleto for
 * the digits, and TCnab for the contents of the bank files. The bank code has to be set first:
 * until a bank is found, the descriptive getters return empty values and no boleto can be
 * computed. The public operations catch ECobranca and turn it into ErroTexto and a false result;
 * other exceptions pass through to the caller.
 */
#include "billing/cobranca/ContaCorrente.h"

#include "billing/cobranca/BancosCobranca.h"
#include "billing/cobranca/Cnab.h"
#include "billing/cobranca/DigitosBoleto.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

class TContaCorrente final : public IContaCorrente
{
public:
    void setCodigoBanco(const QString& Codigo) override
    {
        // Three characters are kept, so "001-9" and "001" select the same bank and the printed
        // digit is worked out again on reading.
        FCodigo = Codigo.trimmed().left(3);
        FBanco = TBancoCobranca::Obter(FCodigo);
    }
    QString CodigoBanco() const override
    {
        // A code that is not three digits comes back as it was kept, because the check digit is
        // computed from digit values.
        return TDigitosBoleto::SoDigitos(FCodigo) && FCodigo.size() == 3 ? TDigitosBoleto::BancoComDigito(FCodigo) : FCodigo;
    }
    QString NomeBanco() const override { return FBanco ? FBanco->Nome() : QString(); }
    QString LocalPagamentoPadrao() const override { return FBanco ? FBanco->LocalPagamento() : QString(); }
    QString CodigoAgencia() const override { return FBanco ? FBanco->Agencia(*this) : QString(); }
    QString CodigoCedente() const override
    {
        if (!FBanco)
            return {};
        try {
            return FBanco->Cedente(*this);
        } catch (const ECobranca&) {
            return Configuracao[1].trimmed(); // as typed until it is valid
        }
    }
    TLegendaConfiguracao LegendaConfiguracao(int Indice) const override
    {
        return FBanco && Indice >= 0 && Indice < 5 ? FBanco->Legenda(Indice) : TLegendaConfiguracao{};
    }
    std::vector<TTipoDocumentoCobranca> TiposDocumento() const override
    {
        return FBanco ? FBanco->TiposDocumento() : std::vector<TTipoDocumentoCobranca>{};
    }
    QStringList LayoutsRemessa() const override { return FBanco ? FBanco->LayoutsRemessa() : QStringList{}; }
    QStringList LayoutsRetorno() const override { return FBanco ? FBanco->LayoutsRetorno() : QStringList{}; }

    bool CalcularDadosBoletos() override
    {
        ErroTexto.clear();
        bool ok = true;
        for (TDocumentoCobranca& d : Documentos) {
            // Cleared before computing, so a document that fails now cannot keep the bar code of
            // an earlier run. The loop goes on after a failure, and ErroTexto ends up with the
            // reason of the last document that failed.
            d.CodigoBarras.clear();
            d.LinhaDigitavel.clear();
            try {
                calcular(d);
            } catch (const ECobranca& e) {
                ErroTexto = e.message();
                ok = false;
            }
        }
        return ok;
    }

    bool GerarRemessa() override
    {
        ErroTexto.clear();
        LayoutRemessa.NomeArquivo.clear();
        // A copy of the numbers as given, since building the remittance can replace them. The
        // catch below puts them back by index, so the documents must keep their count and order
        // until then.
        const std::vector<QString> numeros = [this] {
            std::vector<QString> n;
            for (const TDocumentoCobranca& d : Documentos)
                n.push_back(d.NossoNumero);
            return n;
        }();
        try {
            // The whole content is built in memory before the disk is touched, so a refused
            // document creates neither folder nor file.
            const TCnab::TArquivoRemessa arquivo = TCnab::GerarRemessa(
                *this, LayoutRemessa.Geracao.isValid() ? LayoutRemessa.Geracao : QDateTime::currentDateTime());
            const QString diretorio = LayoutRemessa.Diretorio.isEmpty() ? u"."_s : LayoutRemessa.Diretorio;
            if (!QDir().mkpath(diretorio))
                throw ECobranca(u"Não foi possível criar a pasta: %1"_s.arg(diretorio));
            // Written whole or not at all.
            QSaveFile f(QDir(diretorio).filePath(arquivo.Nome));
            // The order matters: commit is reached only after a complete write, and it alone puts
            // the file under its final name.
            if (!f.open(QIODevice::WriteOnly) || f.write(arquivo.Conteudo) != arquivo.Conteudo.size() || !f.commit())
                throw ECobranca(u"Não foi possível gravar o arquivo de remessa %1: %2"_s.arg(f.fileName(), f.errorString()));
            LayoutRemessa.NomeArquivo = arquivo.Nome;
            return true;
        } catch (const ECobranca& e) {
            for (size_t i = 0; i < Documentos.size(); ++i)
                Documentos[i].NossoNumero = numeros[i];
            ErroTexto = e.message();
            return false;
        }
    }

    bool LerRetorno() override
    {
        ErroTexto.clear();
        Ocorrencias.clear();
        Avisos.clear();
        const QString caminho = QDir(LayoutRetorno.Diretorio).filePath(LayoutRetorno.NomeArquivo);
        QFile f(caminho);
        // Without a file name the path would be just the directory, so that case is refused before
        // opening.
        if (LayoutRetorno.NomeArquivo.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            ErroTexto = u"O arquivo de retorno informado não foi encontrado."_s;
            return false;
        }
        try {
            TCnab::TRetornoLido lido = TCnab::LerRetorno(*this, LayoutRetorno.Layout, f.readAll(), LayoutRetorno.NomeArquivo);
            Ocorrencias = std::move(lido.Itens);
            Avisos = std::move(lido.Avisos);
            return true;
        } catch (const ECobranca& e) {
            ErroTexto = e.message();
            return false;
        }
    }

private:
    void calcular(TDocumentoCobranca& d) const
    {
        if (!FBanco)
            throw ECobranca(u"Emissão de boletos não disponível para o banco %1."_s.arg(FCodigo));
        // Stays null for a blank date, which gives the bar code the due-date factor 0000.
        QDate vencimento;
        if (!d.DataVencimento.trimmed().isEmpty()) {
            vencimento = QDate::fromString(d.DataVencimento.trimmed(), u"dd/MM/yyyy"_s);
            if (!vencimento.isValid())
                throw ECobranca(u"Data de vencimento do boleto inválida: %1"_s.arg(d.DataVencimento.left(20)));
        }
        // Both results wait in locals until the bar code has been built; if a step throws, the
        // document still has the number it was given.
        const QString nosso = FBanco->NossoNumero(*this, d);
        const QString codigo = TDigitosBoleto::CodigoBarras(FCodigo, vencimento, d.Valor, FBanco->CampoLivre(*this, d, nosso));
        d.NossoNumero = nosso;
        d.CodigoBarras = codigo;
        d.LinhaDigitavel = TDigitosBoleto::LinhaDigitavel(codigo);
        d.Moeda = u"R$"_s;
    }

    QString FCodigo;
    // Null while no bank is selected or the code has none; not owned by this object.
    const TBancoCobranca* FBanco = nullptr;
};

} // namespace

std::unique_ptr<IContaCorrente> CoContaCorrente::Create() { return std::make_unique<TContaCorrente>(); }
