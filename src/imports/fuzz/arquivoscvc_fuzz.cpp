/*
 * Runs one input through three CVC readers in turn: the statement helper line by line, then the
 * movement-type reader and the service-invoice reader over the whole list of lines. The statement
 * helper takes the first line at construction and holds the current line, so SetText precedes its
 * accessors. Errors pass through lerCVCSemFalha, which tolerates only validation and conversion
 * errors with a message.
 */
#include "data/ValidationError.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/fuzz/LeituraFuzzCVC.h"
#include "imports/CVCLinhaNotaFiscal.h"
#include "imports/CVCTipoMovimentoArquivo.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstdlib>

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
            lerCVCSemFalha([&] { h.SetText(linhas.at(i), int(i + 1)); });
            lerCVCSemFalha([&] { h.DataLancamento(); });
            lerCVCSemFalha([&] {
                const QString cpf = h.CPF();
                if (!cpf.isEmpty() && cpf.size() < 11)
                    std::abort();
            });
            lerCVCSemFalha([&] { h.CNPJ(); });
            lerCVCSemFalha([&] { h.VendedorTrocado(); });
            lerCVCSemFalha([&] { h.Fone(); });
            lerCVCSemFalha([&] { h.DataNascimento(); });
            lerCVCSemFalha([&] { h.PassageiroNome(); });
        }
    }
    // This call and the next stand outside the check for an empty list, so both readers also have
    // to cope with no lines at all.
    lerCVCSemFalha([&] { TCVCTipoMovimentoArquivo::Ler(linhas); });
    lerCVCSemFalha([&] {
        const TCVCArquivoNotaFiscal a = TCVCArquivoNotaFiscal::Ler(QStringLiteral("nfe_fuzz.csv"), linhas,
                                                                   QStringLiteral("nfe"));
        // Each invoice line that was read must carry a postal code of at least 8 characters.
        for (const TCVCLinhaNotaFiscal& n : a.Linhas)
            if (n.CEP.size() < 8)
                std::abort();
    });
    return 0;
}
