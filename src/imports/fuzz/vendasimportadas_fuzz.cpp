#include "imports/VendasZinvoApi.h"
#include "imports/ZinvoAPIParser.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A reader may only give an object, nothing, or refuse the body as not its object.
template<class F>
void ler(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        if (e.message() != QStringLiteral("Marshalling error"))
            std::abort();
    }
}

} // namespace

// Any body of the imported-sales resources: a sale converted into the value objects, the answer
// of the refresh process with its found sales, the process information with its warnings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray corpo(reinterpret_cast<const char*>(data), qsizetype(size));
    ler([&] {
        const ZinvoApi::TVendasZinvoApi venda = ZinvoApi::TVendasZinvoApi::FromJSON(corpo);
        for (const auto tipo : {TTipoIntegracao::tpRepresentanteVendas, TTipoIntegracao::tpFornecedor}) {
            Importacao::TVendaVO vo;
            vo.PessoaIntegracao.Tipo = tipo;
            TZinvoAPIParser(vo).Converter(venda);
            if (vo.Produtos.size() != venda.data.Produtos.size())
                std::abort();
        }
    });
    ler([&] {
        if (const auto r = TAsyncProcessResponse::FromJSON(corpo))
            ZinvoApi::TDetalhesVendasZinvoApi::FromResposta(*r);
    });
    ler([&] { ZinvoApi::TImportedSalesInfo::FromJSON(corpo); });
    return 0;
}
