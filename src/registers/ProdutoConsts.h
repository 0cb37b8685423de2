#pragma once

#include <QString>
#include <QStringList>

// Fixed products every installation has.
namespace ProdutoConsts {
// The products that may carry the Lei Kandir retention: air ticket, travel insurance, transport.
inline constexpr const char* PassagemAerea = "39476d8f-d375-4daa-94ea-4136da2be63a";
inline constexpr const char* SeguroViagem = "0fe9c36f-586d-48e9-b74f-25df4d532273";
inline constexpr const char* Transporte = "2160ffda-181a-44c4-b958-3cbf113f44a9";
inline constexpr const char* Cambio = "c70bdf38-1c2a-4835-8939-8c34e7dc3d78";
inline constexpr const char* Outros = "b42f0434-9c36-46ed-96cb-f5c81f025599";
inline constexpr const char* Hotel = "fc01223f-7e23-49c2-b103-c377d6962181";
inline constexpr const char* LocacaoVeiculo = "0ef951fa-e713-4f95-834f-9cf499876a9b";
inline constexpr const char* Pacote = "906c2418-521a-4623-bdeb-a9adffc35f80";
inline constexpr const char* Cruzeiro = "37ad8214-bd49-47e1-96fa-0b7d25496465";

inline QStringList ProdutosLeiKandir()
{
    return {QString::fromLatin1(PassagemAerea), QString::fromLatin1(SeguroViagem), QString::fromLatin1(Transporte)};
}
} // namespace ProdutoConsts
