#pragma once

#include <initializer_list>
#include <memory>
#include <tuple>

// What the pictures of several registers share.

// The companies, the rights of a full-access session and the in-memory lookups of the tasks.
void prepararTelasTarefas();

// The product lookup of the program with the given products (id, name, type), without supplies.
using TProdutoTela = std::tuple<const char*, const char*, const char*>;
void registrarProdutosTela(std::initializer_list<TProdutoTela> produtos);

// The user, the shared products and salespeople of the sales pictures, in memory.
void prepararTelasVendas();
// The companies, the clerk, the sale and city lookups and the CVC movement types of the statement
// pictures, in memory.
void prepararTelasExtratoCVC();
// The sales pictures' data plus the shared commission plans and roles, in memory.
void prepararTelasComissoes();

// The company header and logo of the document previews, in memory.
class ICadastrosRelatorio;
std::shared_ptr<ICadastrosRelatorio> cadastrosDocumentosTela();
