#include "billing/cobranca/ContaCorrente.h"

#include "billing/cobranca/BancosCobranca.h"
#include "billing/cobranca/DigitosBoleto.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

class TContaCorrente final : public IContaCorrente
{
public:
    void setCodigoBanco(const QString& Codigo) override
    {
        FCodigo = Codigo.trimmed().left(3);
        FBanco = TBancoCobranca::Obter(FCodigo);
    }
    QString CodigoBanco() const override
    {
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

private:
    void calcular(TDocumentoCobranca& d) const
    {
        if (!FBanco)
            throw ECobranca(u"Emissão de boletos não disponível para o banco %1."_s.arg(FCodigo));
        QDate vencimento;
        if (!d.DataVencimento.trimmed().isEmpty()) {
            vencimento = QDate::fromString(d.DataVencimento.trimmed(), u"dd/MM/yyyy"_s);
            if (!vencimento.isValid())
                throw ECobranca(u"Data de vencimento do boleto inválida: %1"_s.arg(d.DataVencimento.left(20)));
        }
        const QString nosso = FBanco->NossoNumero(*this, d);
        const QString codigo = TDigitosBoleto::CodigoBarras(FCodigo, vencimento, d.Valor, FBanco->CampoLivre(*this, d, nosso));
        d.NossoNumero = nosso;
        d.CodigoBarras = codigo;
        d.LinhaDigitavel = TDigitosBoleto::LinhaDigitavel(codigo);
        d.Moeda = u"R$"_s;
    }

    QString FCodigo;
    const TBancoCobranca* FBanco = nullptr;
};

} // namespace

std::unique_ptr<IContaCorrente> CoContaCorrente::Create() { return std::make_unique<TContaCorrente>(); }
