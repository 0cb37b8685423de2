/*
 * Holds the ids of the products module and of its single permissions as GUID text in braces, so
 * that a check names a constant instead of repeating the text. The constants are inline, so every
 * source file that includes the header shares one definition of each.
 */
#pragma once

// The permissions of the products module that its data clients check.
namespace PermissaoProduto {
inline constexpr const char* ModuleID = "{A73853B0-9180-453B-9B60-E68CB1FE688F}";
inline constexpr const char* Editar = "{40102014-4516-4C3D-BE38-C6C4D5E8BD8F}";
inline constexpr const char* Excluir = "{DC818E23-AB02-434B-9EB7-8DFFFB7E7A65}";
inline constexpr const char* AdicionarFornecedor = "{6DF7DD29-99E4-4FDE-9021-21A0A6320E81}";
inline constexpr const char* EditarFornecedor = "{D4E0802E-1318-4507-811A-4FEA448552C9}";
inline constexpr const char* ExcluirFornecedor = "{00D9A759-C49C-4429-9525-9A5D28D1D8E3}";
inline constexpr const char* AdicionarRepresentante = "{1FC8356C-4290-461D-ACAD-AB39FCDC3BF3}";
inline constexpr const char* EditarRepresentante = "{F15A1081-FC68-40D1-BD1C-0771B84FB526}";
inline constexpr const char* ExcluirRepresentante = "{C5A48ADB-B824-4A0D-95AC-6F0E104937A0}";
inline constexpr const char* UnificarFornecedores = "{650B207B-461D-4C79-8886-03C72A3E01F5}";
} // namespace PermissaoProduto
