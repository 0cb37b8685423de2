#include "data/ValidationError.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/CVCLinhaNotaFiscal.h"
#include "imports/CVCTipoMovimentoArquivo.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A bad file may only be refused with a message for the user.
template<class F>
void ler(F&& f)
{
    try {
        f();
    } catch (const EValidation& e) {
        if (e.message().isEmpty())
            std::abort();
    } catch (const EConvertError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
}

} // namespace

// Any bytes as a CVC file: the statement line reader with every accessor, the movement-type file
// and the service-invoice file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList linhas = TCVCArquivoTexto::Linhas(QByteArrayView(data, qsizetype(size)));
    if (!linhas.isEmpty()) {
        TCVCExtratoImportacaoHelper h(linhas.first(), QStringLiteral("Extrato_fuzz.txt"));
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            if (linhas.at(i).trimmed().isEmpty())
                continue;
            ler([&] { h.SetText(linhas.at(i), int(i + 1)); });
            ler([&] { h.DataLancamento(); });
            ler([&] {
                const QString cpf = h.CPF();
                if (!cpf.isEmpty() && cpf.size() < 11)
                    std::abort();
            });
            ler([&] { h.CNPJ(); });
            ler([&] { h.VendedorTrocado(); });
            ler([&] { h.Fone(); });
            ler([&] { h.DataNascimento(); });
            ler([&] { h.PassageiroNome(); });
        }
    }
    ler([&] { TCVCTipoMovimentoArquivo::Ler(linhas); });
    ler([&] {
        const TCVCArquivoNotaFiscal a = TCVCArquivoNotaFiscal::Ler(QStringLiteral("nfe_fuzz.csv"), linhas,
                                                                   QStringLiteral("nfe"));
        for (const TCVCLinhaNotaFiscal& n : a.Linhas)
            if (n.CEP.size() < 8)
                std::abort();
    });
    return 0;
}
