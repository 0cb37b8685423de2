/*
 * Builds the application's permission sets from fixed tables. Each row of Conjuntos describes one
 * set: its kind, identifiers, caption, standard permissions and a pointer to the list of its own
 * ones. The public functions count the rows, list their class names, build one set by index or
 * name, or register all of them; every build goes through criar, which makes a new object each
 * time. The supplier invoice set is the exception, as its contents depend on the
 * FaturaFornecedorAutomatica flag and not on its row. Table order gives the indexes, the names and
 * the order of registration.
 */
#include "shell/PermissionCatalogue.h"

#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// One permission particular to a set, beyond the standard edit, delete, restore, export, print and
// log ones. The lists fill it by position and its three fields are all strings, so swapped values
// would still compile: keep the order ID, caption, message.
struct TPermissaoPropria
{
    // Identifies the permission, whatever its caption: the two supplier invoice lists use one ID
    // with a different caption in each mode. Rewording a caption is therefore a smaller change
    // than touching the ID.
    QString ID;
    QString Caption;
    // Tells the user that the permission is lacking. Many entries leave it empty, and the empty
    // string is passed on as it is: nothing in this code puts a default text in its place.
    QString Message;
};

// Chooses the class that criar builds. Entidade gives a TEntityModulePermission, which also
// receives a data module class and the edit, delete and restore ids. Visual gives a plain
// TVisualModulePermission, which receives none of these.
enum class TTipoConjunto { Entidade, Visual };

// One row of the catalogue, filled by position. An empty id means that the set lacks that standard
// permission: criar then skips the setter instead of calling it with an empty string. Fields
// cannot be left out in the middle of a row, which is why the rows spell out each QString().
struct TConjuntoCatalogo
{
    // Counts from 1 in table order, so it is one more than the index: position 13 is built by
    // Criar(12). criar reads it only to recognise the sales set, position 1; giving that number to
    // another row would change the order of permissions in both sets.
    int Posicao;
    TTipoConjunto Tipo;
    // The key for building by name, compared exactly and with case. It also selects the supplier
    // invoice path in criar. Keep it unique, because the search stops at the first match and a
    // second row of the same name could be reached only by index or by registering all.
    QString ClassName;
    QString ModuleID;
    // Passed on unchanged, with its & marks where it has them. The supplier invoice set does not
    // read it, as its caption depends on the mode.
    QString Caption;
    // Given for Entidade rows and empty for Visual ones. It is not a key: positions 3 and 49 both
    // name TDmFinanceiro, and 19 and 51 both name TDmExtratoCVC, while their ids differ.
    QString DataModuleClass;
    // Read for Entidade rows only; an id written here in a Visual row would be ignored without
    // notice. The three are neighbours of the same type, so a restore id put in the place of the
    // delete id compiles and ends up granting the other action.
    QString Edit, Delete, Restore;
    // Read for both kinds, after the three above. Here too the order in the row is all that tells
    // them apart: position 5 fills the three of them, while position 4 leaves the log one empty.
    QString Export, Print, Log;
    // Points to one of the static lists above the table and does not own it. It is null when the
    // set has no permissions of its own, or when criar chooses them by mode, as for the supplier
    // invoice.
    const TPermissaoPropria* Proprias;
    // The rows take it with std::size from the same list, so a line added to a list is picked up
    // without touching the row. Both fields must name the same list: the size of a longer one
    // would make the loop read past the end, and that of a shorter one would drop permissions.
    size_t QuantidadePropria;
};

// Added in this order after the sales set's standard permissions. Several actions are split by the
// state of the sale or by whose sale it is: changing the seller has one id for open sales and
// another for closed ones, and consulting the sales of others is separate from editing them.
// Printing the sale, the receipt, the boleto and the debit authorisation each have an id here,
// besides the Print id of the row.
const TPermissaoPropria PropriasVenda[] = {
    {u"{5626DBAE-27C3-41C8-A56F-EACD48BD7671}"_s, u"Fechar venda"_s, u"Você não tem permissão para fechar vendas."_s},
    {u"{B1EA8DA7-C65B-4552-AC43-19E7C54A48BE}"_s, u"Reabrir venda"_s, QString()},
    {u"{CCA86E68-98EC-4577-B4A1-622C0D22ED01}"_s, u"Imprimir venda"_s, QString()},
    {u"{B759FDC2-BE77-4A37-88D8-2A06AD5D91F0}"_s, u"Consultar vendas de outros vendedores/intermediários"_s, QString()},
    {u"{40B903D7-7B66-4102-9417-F87D4B569A14}"_s, u"Editar vendas de outros vendedores"_s, u"Você não tem permissão para editar Vendas de outros vendedores."_s},
    {u"{1FD00773-6488-411F-BA17-9C9FAD3A10B1}"_s, u"Alterar vendedor em vendas abertas"_s, QString()},
    {u"{B470EE58-C7D3-4C37-9043-2EF3E3C9DC92}"_s, u"Alterar solicitante em venda fechada"_s, u"Você não tem permissão para alterar solicitante em venda fechada."_s},
    {u"{3D66EE94-323C-4130-9B25-DF712B9BDC8D}"_s, u"Alterar data da venda"_s, u"Você não tem permissão para alterar a data da venda."_s},
    {u"{2D370CD4-5EF9-440F-908C-C7C44BF4ADC8}"_s, u"Alterar campos personalizados em vendas fechadas"_s, u"Você não tem permissão para alterar campos personalizados em vendas fechadas."_s},
    {u"{3AC9EE37-F55D-4879-9F16-8D40226F16BE}"_s, u"Trocar passageiro em vendas fechadas ou com recibo impresso"_s, QString()},
    {u"{65506B5B-52D1-44ED-B62F-A2C918E615C5}"_s, u"Alterar dados do produto em vendas fechadas"_s, u"Você não tem permissão para alterar produtos em vendas fechadas."_s},
    {u"{9F029ECF-E2EC-47C8-8179-0DF59973F312}"_s, u"Ver aba financeiro"_s, QString()},
    {u"{B4886DA7-EF61-4A15-B28A-F7C09F9AD00C}"_s, u"Ver fatura cliente"_s, u"Você não tem permissão para ver faturas."_s},
    {u"{F03E605C-33A7-48D7-94C7-CA506F238E47}"_s, u"Visualizar colunas de comissão, over e receitas"_s, QString()},
    {u"{1C725B5E-2495-4712-A74A-AA7C24816DC2}"_s, u"Alterar vendas com recibo impresso"_s, u"Você não tem permissão para alterar vendas com recibo impresso."_s},
    {u"{E42B8DFE-B2C0-4EC9-81BF-5190482EE02F}"_s, u"Imprimir recibo"_s, QString()},
    {u"{608F2098-A6A3-4033-8F10-0524BE2759B4}"_s, u"Imprimir boleto"_s, QString()},
    {u"{165C62BD-DD90-4E15-BC3F-011F4426C6B9}"_s, u"Imprimir autorização de débito"_s, QString()},
    {u"{D195B6AA-C3AD-41FE-803F-F69F2D8557D6}"_s, u"Alterar empresa da venda"_s, QString()},
    {u"{F614965B-5296-415C-860F-4409143C9B78}"_s, u"Cancelar produto"_s, QString()},
    {u"{50B7F66F-7427-48E1-B425-70FE44F2EABF}"_s, u"Excluir produto"_s, QString()},
    {u"{9D6F48E2-256D-4531-B03B-41F10B4929FC}"_s, u"Restaurar produto excluído"_s, QString()},
    {u"{8D700AA7-BEF9-4EFF-B9B8-427C980072D0}"_s, u"Alterar vendedor em venda fechada"_s, u"Você não tem permissão para alterar vendedor em vendas fechadas."_s},
    {u"{24C4878E-E20D-4825-97EF-6AD4E440856D}"_s, u"Excluir comissões"_s, u"Você não tem permissão para excluir comissões em vendas."_s},
    {u"{902222E8-4AF4-4CB2-AC0D-F5BDF87737AC}"_s, u"Adicionar comissões"_s, u"Você não tem permissão para adicionar comissões em vendas."_s},
    {u"{C0AAF605-599E-400E-82C1-A77EC88CA2E7}"_s, u"Ver aba comissões"_s, QString()},
    {u"{B9F87314-6C16-4584-A31B-25FF8E707D46}"_s, u"Adicionar anexos"_s, u"Você não tem permissão para adicionar anexos."_s},
    {u"{B79B3198-1741-41EE-B872-0D1020159440}"_s, u"Excluir anexos"_s, u"Você não tem permissão para excluir anexos."_s},
    {u"{203B17E7-EFF1-44DA-B979-DF24C3DB80E0}"_s, u"Restaurar anexos"_s, u"Você não tem permissão para restaurar anexos."_s},
    {u"{1DEABD01-B28E-4C1D-A706-1AF9A6DA0DA1}"_s, u"Excluir anexos definitivamente"_s, u"Você não tem permissão para excluir definitivamente anexos."_s},
    {u"{D66DD522-5FBF-409D-8D29-A0AD15CB67D4}"_s, u"Configurações - Recebimento"_s, QString()},
    {u"{D4F35DB1-4326-448D-8C53-0C18AAA7A25F}"_s, u"Configurações - Vendas"_s, QString()},
};
// Deleting linked people has its own id beside the row's Delete id, so the two can be granted
// apart. Credit cards have four: register, edit, view and remove. The attachment entries repeat
// captions of the sales list under other ids, so a grant on sales attachments does not cover those
// of people. Restoring here concerns attachments only, since the row has no Restore id.
const TPermissaoPropria PropriasPessoa[] = {
    {u"{ED2D6720-CD62-4F2B-BA5E-7F46FE635603}"_s, u"Enviar E-mail"_s, QString()},
    {u"{57E600EE-B3B3-4645-B2A1-7A6B6024CCD7}"_s, u"Ver Aba Usuário"_s, QString()},
    {u"{BA33A6D7-EE46-4758-BB68-851C593DF802}"_s, u"Alterar Vendedor"_s, u"Você não tem permissão para alterar o vendedor responsável por esta pessoa."_s},
    {u"{ED64A292-69F9-4565-B67D-DC881B796CB5}"_s, u"Excluir pessoas com vínculo"_s, QString()},
    {u"{9943578E-72E3-4077-AFC9-A207F355762C}"_s, u"Ver aba financeiro"_s, QString()},
    {u"{F628851C-B275-4771-8CFC-63F67750A22F}"_s, u"Cadastrar Cartão de Crédito"_s, QString()},
    {u"{50407ACF-CC57-4F69-B09A-EAC73E5882EA}"_s, u"Editar Cartão de Crédito"_s, QString()},
    {u"{E38091DB-1898-49F5-AE2C-603067925E2A}"_s, u"Visualizar dados do Cartão de Crédito"_s, QString()},
    {u"{C5B1A0D0-BFFC-4A15-953E-CF4E7D4D5EE1}"_s, u"Remover Cartão de Crédito"_s, QString()},
    {u"{7C0AB2C9-B419-4379-BEDD-8744B5753B8B}"_s, u"Alterar Promotor"_s, QString()},
    {u"{E416E244-3A19-44DD-B33C-69C7E94C6C23}"_s, u"Abrir vendas de outros vendedores/intermediários"_s, u"Você não tem permissão para abrir vendas de outros vendedores/intermediários."_s},
    {u"{417F786A-963D-4E89-9A17-D1A0C2263163}"_s, u"Adicionar anexos"_s, u"Você não tem permissão para adicionar anexos."_s},
    {u"{55BC7E1F-2E17-4D28-8BE4-A0109820B4D8}"_s, u"Excluir anexos"_s, u"Você não tem permissão para excluir anexos."_s},
    {u"{20D597F1-BE35-4183-BB4F-D556CD5292E4}"_s, u"Restaurar anexos"_s, u"Você não tem permissão para restaurar anexos."_s},
    {u"{50CBC94E-4E95-46E3-8009-B604BD7EB26A}"_s, u"Excluir anexos definitivamente"_s, u"Você não tem permissão para excluir definitivamente anexos."_s},
};
// Settling is split between payable and receivable entries, and editing an entry already settled
// is separate from the row's Edit id. Ignoring blocks and configuring them are two permissions as
// well, so a user can be let through a block without being able to change the blocks.
const TPermissaoPropria PropriasFinanceiro[] = {
    {u"{7D201873-8850-419F-ADEC-6A5E2753A84C}"_s, u"Liquidar conta a pagar"_s, u"Você não tem permissão para liquidar contas a pagar."_s},
    {u"{A4A3B299-0F69-4F6F-90D8-4F92AFF387A0}"_s, u"Liquidar conta a receber"_s, u"Você não tem permissão para liquidar contas a receber."_s},
    {u"{8624E2E4-C6FB-4B5D-AE9B-DEC1CEB29893}"_s, u"Editar lançamento liquidado"_s, u"Você não tem permissão para editar lançamento liquidados."_s},
    {u"{CBB500D5-D166-4BD4-854E-EF71FE876069}"_s, u"Acessar lançamentos de outros usuários"_s, QString()},
    {u"{9760D073-E282-4F48-AD6F-C16850A2ED28}"_s, u"Gerar boletos"_s, u"Você não tem permissão para gerar boletos."_s},
    {u"{0B4EF446-B734-4A82-BC9B-7CFC5C55AF86}"_s, u"Ver contas a pagar e receber no Resumo Geral"_s, QString()},
    {u"{3E5A72BB-672B-49C9-84C6-ED5AB1F9F4E2}"_s, u"Adicionar anexos"_s, u"Você não tem permissão para adicionar anexos."_s},
    {u"{2A5633B4-66A5-4B7B-810E-E77D0BE828ED}"_s, u"Excluir anexos"_s, u"Você não tem permissão para excluir anexos."_s},
    {u"{5B87259B-069D-4115-A3BC-2A8B2F94B32E}"_s, u"Restaurar anexos"_s, u"Você não tem permissão para restaurar anexos."_s},
    {u"{33F9ECDD-3362-43A6-976E-B33AA49784B4}"_s, u"Excluir anexos definitivamente"_s, u"Você não tem permissão para excluir definitivamente anexos."_s},
    {u"{8E1CF530-B44F-43A1-91FA-D42745E86108}"_s, u"Ignorar bloqueios"_s, QString()},
    {u"{095B6BF2-B89A-4739-9176-2D643CDDE4A5}"_s, u"Configurar bloqueios"_s, QString()},
};
// Deleting a category that is linked has an id of its own beside the plain Delete id of the row.
// The same pairing is used for people, cities, payment forms, cost centres, packages, ships and
// cabins, each with its own id, so a new list of this sort needs a new one.
const TPermissaoPropria PropriasCategoriaFinanceiro[] = {
    {u"{577542CC-59D1-4327-8464-8610F84B3918}"_s, u"Excluir categoria com vínculo"_s, QString()},
};
// A list of one entry still goes through std::size, which gives 1. The city row fills the edit,
// delete, export, print and log ids, so the finished set has five standard permissions and this
// one, six in all.
const TPermissaoPropria PropriasCidade[] = {
    {u"{3BAA52DA-411A-4E28-88C5-F63B400A45B8}"_s, u"Excluir cidades com vínculo"_s, QString()},
};
// Covers the account balances in the general summary only. The payable and receivable accounts
// shown there have an id in PropriasFinanceiro, so the two parts of that summary are granted
// through different sets.
const TPermissaoPropria PropriasConta[] = {
    {u"{8AEDE6D5-C573-4B27-A358-BAD62C556222}"_s, u"Ver saldo das contas no Resumo Geral"_s, QString()},
};
// Belongs to position 7 alone. The set at position 25, for the details of payment forms, is a row
// with its own ids and does not take this list.
const TPermissaoPropria PropriasFormaPagamento[] = {
    {u"{B607A3A1-CE22-46E3-BDC6-310F045098C9}"_s, u"Excluir formas de pagamento com vínculo"_s, QString()},
};
const TPermissaoPropria PropriasCentroCusto[] = {
    {u"{B5DAB738-6E68-4A44-914A-EA26934854A2}"_s, u"Excluir centro de custos com vínculo"_s, QString()},
};
// Closing and reopening the cash are separate ids, so a user may be allowed to close without being
// able to undo it. They belong to the account statement at position 9, not to the statement that
// uses PropriasCVCExtrato.
const TPermissaoPropria PropriasExtrato[] = {
    {u"{7A47BE4D-A2FD-405D-B6F1-E7A61B91A71A}"_s, u"Fechar Caixa"_s, QString()},
    {u"{A3E715C7-5F43-44A9-942F-62F4D611BCF5}"_s, u"Reabrir Caixa"_s, QString()},
};
// Editing and deleting are listed here because the transfer row is Visual, and criar reads no Edit
// or Delete id for that kind. Moving them to those fields without also changing the kind would
// make both permissions vanish from the set.
const TPermissaoPropria PropriasTransferencia[] = {
    {u"{FFDF1505-F23A-4D9E-9661-BB7CBCD9E3A3}"_s, u"Editar"_s, u"Você não tem permissão para editar transferências."_s},
    {u"{3748D14B-CB49-4578-921C-3EDEAB64B471}"_s, u"Excluir"_s, u"Você não tem permissão para excluir transferências."_s},
};
// The task row has a Restore id for the tasks themselves; restoring attachments is a separate
// entry here. Deleting an attachment and deleting it for good are two ids as well, as in the other
// lists with attachments.
const TPermissaoPropria PropriasTarefa[] = {
    {u"{051FB115-6625-4414-96AE-066CC4640B1E}"_s, u"Ver tarefas de outros usuários"_s, u"Você não tem permissão para ver tarefas de outros usuários!"_s},
    {u"{5F8F6B33-ED2B-43E9-ACD6-AF5F99B09A5E}"_s, u"Adicionar anexos"_s, u"Você não tem permissão para adicionar anexos."_s},
    {u"{B4D0A1C5-F823-4F7F-9B60-6F5FD1299E46}"_s, u"Excluir anexos"_s, u"Você não tem permissão para excluir anexos."_s},
    {u"{65587DF4-AC3A-452F-8DC9-5DE5CC542890}"_s, u"Restaurar anexos"_s, u"Você não tem permissão para restaurar anexos."_s},
    {u"{6120D7C1-8C1C-4196-9D8F-2C98EFB5C423}"_s, u"Excluir anexos definitivamente"_s, u"Você não tem permissão para excluir definitivamente anexos."_s},
};
// These three are the whole set: its row leaves the six standard ids empty, so criar adds nothing
// else. Export or print, if wanted, would go in the row and would then come before these.
const TPermissaoPropria PropriasFaturaCliente[] = {
    {u"{EA6A942E-F6E3-461B-8316-12B8532F389C}"_s, u"Configurações - Fatura Cliente"_s, QString()},
    {u"{66487711-8091-406F-BB92-08572B2CB8C6}"_s, u"Fechar Fatura"_s, u"Você não tem permissão para fechar faturas."_s},
    {u"{6513B55E-FCCF-4930-A5AF-D05D5A1F7F63}"_s, u"Reabrir Fatura"_s, u"Você não tem permissão para reabrir faturas."_s},
};
// Editing is an entry of this list because the product row leaves its Edit id empty; filling that
// field too would give the set two edit permissions. Suppliers and representatives each have add,
// edit and delete ids, apart from the row's Delete id, which is for the product. Merging suppliers
// is separate again.
const TPermissaoPropria PropriasProduto[] = {
    {u"{40102014-4516-4C3D-BE38-C6C4D5E8BD8F}"_s, u"Editar"_s, QString()},
    {u"{6DF7DD29-99E4-4FDE-9021-21A0A6320E81}"_s, u"Adicionar Fornecedor"_s, QString()},
    {u"{D4E0802E-1318-4507-811A-4FEA448552C9}"_s, u"Editar Fornecedor"_s, QString()},
    {u"{00D9A759-C49C-4429-9525-9A5D28D1D8E3}"_s, u"Excluir Fornecedor"_s, QString()},
    {u"{1FC8356C-4290-461D-ACAD-AB39FCDC3BF3}"_s, u"Adicionar Representante"_s, QString()},
    {u"{F15A1081-FC68-40D1-BD1C-0771B84FB526}"_s, u"Editar Representante"_s, QString()},
    {u"{C5A48ADB-B824-4A0D-95AC-6F0E104937A0}"_s, u"Excluir Representante"_s, QString()},
    {u"{650B207B-461D-4C79-8886-03C72A3E01F5}"_s, u"Unificar Fornecedores"_s, QString()},
};
const TPermissaoPropria PropriasPacote[] = {
    {u"{DE18BEF0-A5BB-4C99-ABED-18E5DABBA906}"_s, u"Excluir pacotes com vínculo"_s, QString()},
};
const TPermissaoPropria PropriasNavio[] = {
    {u"{8AA10B22-5C26-4078-B3DC-89F41306CB85}"_s, u"Excluir navios com vínculo"_s, QString()},
};
// Printing an invoice has an id here although the row also fills its Print id, so the set receives
// both and they are granted apart. Editing the print layout, issuing and copying for reissue do
// not depend on either of them in this table.
const TPermissaoPropria PropriasNotaFiscal[] = {
    {u"{1834E579-7789-4573-87DF-44E65415B265}"_s, u"Editar layout de impressão"_s, QString()},
    {u"{75255550-63D2-49F7-B32F-6BC66DE25593}"_s, u"Criar cópia para reemissão"_s, u"Você não tem permissão para criar cópias de notas fiscais para reemissão."_s},
    {u"{7BF7CDE0-810E-4FC1-BDC3-336F0E56EC56}"_s, u"Emitir NFS-e"_s, QString()},
    {u"{6D567596-CCF4-4099-8D7F-C8AD51B41B53}"_s, u"Imprimir Nota Fiscal"_s, QString()},
};
const TPermissaoPropria PropriasCabine[] = {
    {u"{918A38E8-5CA7-4EAA-93FC-5BF2FD4CF753}"_s, u"Excluir cabines com vínculo"_s, QString()},
};
// The row leaves its Edit id empty, and editing is split here between imported records and records
// in general. The Master set at position 51 names the same data module but has ids of its own and
// does not take this list.
const TPermissaoPropria PropriasCVCExtrato[] = {
    {u"{AF6E3795-AB16-49D2-A7F4-79A57B11BFB5}"_s, u"Editar registros importados"_s, u"Você não tem permissão para editar registros de Extrato importados da CVC."_s},
    {u"{A6AFA03F-681B-4E0A-9FBE-AC510B6D55BF}"_s, u"Editar registros"_s, u"Você não tem permissão para editar registros de Extrato."_s},
    {u"{4A575EB5-EBA0-48E8-A1C7-4104BBFDA700}"_s, u"Desvincular Venda do Recibo"_s, QString()},
};
// Closing is split by who receives the commission: sellers, intermediaries and other roles. The
// third message speaks of "desta Função" because one id serves the remaining roles. Seeing one's
// own commissions is separate and gives no right to close them.
const TPermissaoPropria PropriasFecharComissoes[] = {
    {u"{2462B9A6-51D1-46BA-822E-F4A3ECCDFADA}"_s, u"Fechar comissões de Vendedores"_s, u"Você não tem permissão para fechar comissões de Vendedores."_s},
    {u"{3269124D-05D0-420C-B678-2611696E36A1}"_s, u"Fechar comissões de Intermediários"_s, u"Você não tem permissão para fechar comissões de Intermediários."_s},
    {u"{0A3E5D31-7173-4D1B-A111-0C76D07E7FD2}"_s, u"Fechar comissões de Outras Funções"_s, u"Você não tem permissão para fechar comissões desta Função."_s},
    {u"{063D7639-DC83-4939-9FB1-81E8D5A054B7}"_s, u"Ver próprias comissões"_s, QString()},
};
// Similar in wording to the sales entry about other sellers and intermediaries, but with its own
// id, so access to their passengers and access to their sales are granted separately.
const TPermissaoPropria PropriasListaPassageiros[] = {
    {u"{C6C06858-5718-4FC4-AD08-F831E001C849}"_s, u"Consultar passageiros de outros vendedores/intermediários"_s, QString()},
};

// One row per set, positions 1 to 64. Add a new set at the end, so that the existing indexes keep
// their meaning. Visual rows leave the data module and the edit, delete and restore ids empty. Ids
// are passed on exactly as written; the edit, delete and export ids of position 28 have no braces
// and are in lower case, and code that compares them as text must use that form. Position 13
// supplies only its class name and module id: a caption or permissions written in that row have no
// effect.
const TConjuntoCatalogo Conjuntos[] = {
    {1, TTipoConjunto::Entidade, u"TVendaPermissionModule"_s, u"{86847829-6AC9-4FBC-84D5-EF0093DEE800}"_s, u"&Vendas"_s, u"TDmBaseVendaClient"_s,
     u"{8D1C9EFD-4CA0-45E2-98FC-2A2133772D6E}"_s, u"{0FE2AFB4-E6BE-4B0F-B6DF-FA8149083321}"_s, u"{ED3D9B42-2ADF-449F-A60B-B990695E3AD9}"_s,
     u"{C08EA1A7-4D31-46D0-AFD0-DFAAFFC42199}"_s, u"{B91D92A2-263F-4425-9558-7FC2B4993831}"_s, u"{86AAF7A5-92E4-41D3-80CD-9B092FE3AD27}"_s,
     PropriasVenda, std::size(PropriasVenda)},
    {2, TTipoConjunto::Entidade, u"TPessoaPermissionModule"_s, u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s, u"&Pessoas"_s, u"TDmPessoaClient"_s,
     u"{8420E2CE-5935-4383-B8BE-1D4EAF29C9B1}"_s, u"{AD7565F8-AF57-4393-8282-88F14D1F9853}"_s, QString(),
     u"{E674E665-E99C-4178-B176-23F013E7DDB8}"_s, u"{238F2DEC-A8C7-424A-A5E8-1728C9C3735E}"_s, u"{4646068C-9DD2-4142-9777-508F0796B9E0}"_s,
     PropriasPessoa, std::size(PropriasPessoa)},
    {3, TTipoConjunto::Entidade, u"TFinanceiroPermissionModule"_s, u"{368984F6-14DA-4B88-B81D-BAEA6550734C}"_s, u"&Contas a Pagar/Receber"_s, u"TDmFinanceiro"_s,
     u"{7DE26E38-E704-4C8A-AFF2-DA475BCCE086}"_s, u"{ED05BC37-41A9-4E20-828E-810A28F910E5}"_s, u"{404BC2E9-2157-4AE8-971E-5F376F97B2A1}"_s,
     u"{29A5D2FF-6AFA-438E-BE75-5585680EDBDF}"_s, u"{9DA33335-C7BF-4E62-AE67-E6D64864E40A}"_s, u"{8DA9B859-AB4D-455D-8025-8F4CFB6AC74F}"_s,
     PropriasFinanceiro, std::size(PropriasFinanceiro)},
    {4, TTipoConjunto::Entidade, u"TCategoriaFinanceiroPermissionModule"_s, u"{E1DA6758-B1B0-485D-978F-148790FB4787}"_s, u"&Categorias"_s, u"TDmCategoriaFinanceiro"_s,
     u"{47B32A6F-7EB6-44DA-B995-114B7411F0CD}"_s, u"{0FF271AD-FF77-4E3A-A582-10DE75DF9293}"_s, QString(),
     u"{9C975A1C-7BE7-4CB0-B0BB-77FC651A9640}"_s, u"{33B71936-3173-4278-98E8-0B2A410C1810}"_s, QString(),
     PropriasCategoriaFinanceiro, std::size(PropriasCategoriaFinanceiro)},
    {5, TTipoConjunto::Entidade, u"TCidadePermissionModule"_s, u"{E6EB94E7-910C-4FFD-B07B-F40C7D0A78DC}"_s, u"C&idades"_s, u"TDmCidadeClient"_s,
     u"{37373C35-FA95-43B4-A322-5492366DC94D}"_s, u"{0FE62909-591C-43D6-80F4-2C4CFD488C3B}"_s, QString(),
     u"{A5072EEB-BF25-4E56-BF5B-EBA357CB05DE}"_s, u"{8C97DCE4-03E2-4F46-B6AF-02EBFADBB883}"_s, u"{8B6A522D-603D-47F7-9419-1E84D616F77D}"_s,
     PropriasCidade, std::size(PropriasCidade)},
    {6, TTipoConjunto::Entidade, u"TContaPermissionModule"_s, u"{AB65687F-E64E-406C-946F-EC3F9D922861}"_s, u"C&ontas e Cartões"_s, u"TDmConta"_s,
     u"{E9141B6D-3D66-4EEB-A9A9-FD9687A0B6DC}"_s, u"{8012E259-559F-48FF-A80B-6252B8A42247}"_s, QString(),
     u"{7B936E88-03D6-4E81-8647-F2387296FD3A}"_s, u"{7B26905A-35FB-4B5D-A16F-2AF68F4E4753}"_s, u"{929EABD4-BD58-4967-956B-83F0DF977D63}"_s,
     PropriasConta, std::size(PropriasConta)},
    {7, TTipoConjunto::Entidade, u"TFormaPagamentoPermissionModule"_s, u"{79D3FAA1-1F63-4076-87E6-97AE68A128DB}"_s, u"&Formas de Pagamento"_s, u"TDmFormaPagamento"_s,
     u"{5CAD3657-2495-40AA-ABD9-7E134D1CF1D2}"_s, u"{06129F5B-577E-4B96-BBB0-69EC4B01D67B}"_s, QString(),
     u"{E1566161-03E1-47CE-988F-6AD368DB2BDF}"_s, u"{E04BC69D-E3AA-44B2-A862-BAEE629FF3EB}"_s, QString(),
     PropriasFormaPagamento, std::size(PropriasFormaPagamento)},
    {8, TTipoConjunto::Entidade, u"TCentroCustoPermissionModule"_s, u"{CD2B7332-5602-4BE8-BCBA-732EF6F86441}"_s, u"Centros de Custo"_s, u"TDmCentroCusto"_s,
     u"{2A4BBB2D-3F91-496F-AECA-83B2A91DAE4A}"_s, u"{83CF0B6C-A14C-44D8-A2F6-A7D4A071D610}"_s, QString(),
     u"{CC959E78-E434-43F9-B756-BE86E1B340FE}"_s, u"{F30B030C-336B-44EE-9E9C-8F21E9EA6ECF}"_s, QString(),
     PropriasCentroCusto, std::size(PropriasCentroCusto)},
    {9, TTipoConjunto::Visual, u"TExtratoPermissionModule"_s, u"{8FF6FEF3-D2C9-4251-A20C-1DFADF23B6F2}"_s, u"&Extrato de Conta"_s, QString(),
     QString(), QString(), QString(),
     u"{5EA0F772-3796-43D4-861E-8D62C308266F}"_s, u"{E82FBA16-F454-4C5E-A27F-C7CCFB554528}"_s, QString(),
     PropriasExtrato, std::size(PropriasExtrato)},
    {10, TTipoConjunto::Visual, u"TTransferenciaPermissionModule"_s, u"{B906F734-15F2-4821-8BD9-C0DD9296729D}"_s, u"Transferência entre Contas"_s, QString(),
     QString(), QString(), QString(),
     u"{78C11D56-DC63-4553-90FF-3918F3F481AE}"_s, u"{25464A49-BF35-4D6F-B455-0DD8F081B8D9}"_s, u"{73360D5D-6397-41EA-9D93-3E6EDC1A92CB}"_s,
     PropriasTransferencia, std::size(PropriasTransferencia)},
    {11, TTipoConjunto::Entidade, u"TTarefaPermissionModule"_s, u"{118573DF-B0F8-4D97-ACDD-0156FE707C5E}"_s, u"Tarefas"_s, u"TDmTarefaClient"_s,
     u"{768FFE49-DFF3-47A2-A955-10A4E6865B38}"_s, u"{6CFFD619-3581-41D7-A699-3099574682CB}"_s, u"{E90EEB77-3863-4820-BF21-885475BE8CC8}"_s,
     u"{65239C98-BC8F-4763-8D6D-FD2F3F4852D3}"_s, u"{8EBA3DFC-2DB8-446F-A40A-47A29DFC8433}"_s, QString(),
     PropriasTarefa, std::size(PropriasTarefa)},
    {12, TTipoConjunto::Visual, u"TFaturaClientePermissionModule"_s, u"{A594CAF2-C47E-4F02-926F-4728068EAA88}"_s, u"Fatura Cliente"_s, QString(),
     QString(), QString(), QString(),
     QString(), QString(), QString(),
     PropriasFaturaCliente, std::size(PropriasFaturaCliente)},
    {13, TTipoConjunto::Visual, u"TFaturaFornecedorPermissionModule"_s, u"{EE356A82-2C2E-4AE8-8374-E131F69177BF}"_s, u"Fatura Fornecedor"_s, QString(),
     QString(), QString(), QString(),
     QString(), QString(), QString(),
     nullptr, 0},
    {14, TTipoConjunto::Entidade, u"TProdutoPermissionModule"_s, u"{A73853B0-9180-453B-9B60-E68CB1FE688F}"_s, u"P&rodutos"_s, u"TDmProduto"_s,
     QString(), u"{DC818E23-AB02-434B-9EB7-8DFFFB7E7A65}"_s, QString(),
     u"{940EB0BC-2159-4151-930D-4C6C6B6C70AD}"_s, u"{07AB22F8-E481-421E-A04E-931A18F35AE5}"_s, QString(),
     PropriasProduto, std::size(PropriasProduto)},
    {15, TTipoConjunto::Entidade, u"TPacotePermissionModule"_s, u"{E7FEAF75-306B-4B83-B409-8BC119DE2D70}"_s, u"&Pacotes"_s, u"TDmPacote"_s,
     u"{F44761F4-2E04-4156-B2E6-B4C35E538EB5}"_s, u"{63141AFC-82A9-4C6D-9C43-EE86EA40A25B}"_s, QString(),
     u"{FE314E7C-AB81-4352-BEB5-EB00A0143724}"_s, u"{ABAD007D-EEFF-4CAD-9686-EB3307BE86FC}"_s, QString(),
     PropriasPacote, std::size(PropriasPacote)},
    {16, TTipoConjunto::Entidade, u"TNavioPermissionModule"_s, u"{5DC55E13-1955-4DB8-9966-33B161504CAE}"_s, u"&Navios"_s, u"TDmNavio"_s,
     u"{1858905E-3170-4326-BD4D-A2678AED3DE6}"_s, u"{1C2E1651-640D-413C-86F3-74C1A4A234A2}"_s, QString(),
     u"{FBF84DF0-F673-4046-B177-65074FBA3A44}"_s, u"{877E2739-48B5-45F1-8031-E62D0F6E6A09}"_s, QString(),
     PropriasNavio, std::size(PropriasNavio)},
    {17, TTipoConjunto::Entidade, u"TNotaFiscalPermissionModule"_s, u"{C9554AFF-376D-4390-9A8C-39822ACAE052}"_s, u"Notas Fiscais"_s, u"TDmNotaFiscal"_s,
     u"{C90F1786-64F3-44D9-8B02-7FC187B19688}"_s, u"{5D883C4F-61EB-4CFA-B438-9A34A81741F8}"_s, QString(),
     u"{8F61217C-7434-4C75-9954-FE3D9E5ADFBF}"_s, u"{A4C15BA1-FBD6-4443-8DF9-C56F9F063BA8}"_s, u"{69A01FCD-FE69-4F06-AC28-198D92361D6B}"_s,
     PropriasNotaFiscal, std::size(PropriasNotaFiscal)},
    {18, TTipoConjunto::Entidade, u"TCabinePermissionModule"_s, u"{283A1CB8-AA0D-4952-9FEA-90001CA523F0}"_s, u"&Cabines"_s, u"TDmCabine"_s,
     u"{835810BB-A385-416E-8183-4A799C57EF45}"_s, u"{71179F9A-3015-46F1-A814-5DFA77E0E2A9}"_s, QString(),
     u"{0EE29145-7154-4E3D-996C-2071F28CA31C}"_s, u"{69F5E4BA-AF76-4AE1-B782-B33DD1261BFE}"_s, QString(),
     PropriasCabine, std::size(PropriasCabine)},
    {19, TTipoConjunto::Entidade, u"TCVCExtratoPermissionModule"_s, u"{E3EFAC6E-2D68-46A1-B143-C7EBF39BD7F6}"_s, u"Extrato"_s, u"TDmExtratoCVC"_s,
     QString(), u"{DC01F454-97AA-4606-B598-93F5A5586463}"_s, u"{2AFEBC8F-6656-4531-A1D0-5B02B8CC70BF}"_s,
     u"{EFCE5460-95F1-4BA9-8CC8-B0737562CDE4}"_s, u"{8BA5EB9C-A117-4505-99E7-1BC09ED11FB6}"_s, u"{2E7421A1-AA17-4871-970B-90A15D4B359F}"_s,
     PropriasCVCExtrato, std::size(PropriasCVCExtrato)},
    {20, TTipoConjunto::Visual, u"TFecharComissoesPermissionModule"_s, u"{303F1484-2831-4B26-97DB-C1CE4A07598A}"_s, u"&Fechar Comissões"_s, QString(),
     QString(), QString(), QString(),
     u"{DC733DEF-BCAB-45DE-8161-034DE7CABC5C}"_s, u"{C56D507B-4E1F-4D34-B71D-B4707B34194A}"_s, QString(),
     PropriasFecharComissoes, std::size(PropriasFecharComissoes)},
    {21, TTipoConjunto::Visual, u"TListaPassageirosPermissionModule"_s, u"{1EE7C8D9-8A5D-4796-B5E7-9E6EE52946F5}"_s, u"Lista de &Passageiros"_s, QString(),
     QString(), QString(), QString(),
     u"{A7B89A41-5826-49AA-B3F0-36B338D82255}"_s, u"{326F4796-97CA-4A51-ADE7-7041CFE48892}"_s, QString(),
     PropriasListaPassageiros, std::size(PropriasListaPassageiros)},
    {22, TTipoConjunto::Entidade, u"TMarcadorPermissionModule"_s, u"{B33F1FFB-062E-45B0-93A5-ED95D9CDAB26}"_s, u"Marcadores"_s, u"TDmMarcador"_s,
     u"{17D60E41-6B65-4329-9A34-3A071290A674}"_s, u"{1A3A8227-6A69-4CF5-A3B9-431AAAB42EE6}"_s, QString(),
     u"{59568711-1359-4083-9C0A-7BB690F4D9C8}"_s, u"{00C84749-90E8-4383-B693-28A0275EBCDD}"_s, QString(),
     nullptr, 0},
    {23, TTipoConjunto::Entidade, u"TGrupoUsuarioPermissionModule"_s, u"{35EDD3ED-F380-41FF-B97B-9872FC365D66}"_s, u"&Permissões de Acesso"_s, u"TDmGrupoUsuario"_s,
     QString(), QString(), QString(),
     u"{5ACAABFA-94CE-4F5C-A9E4-A148A7A33AED}"_s, QString(), QString(),
     nullptr, 0},
    {24, TTipoConjunto::Entidade, u"TCategoriaTarefaPermissionModule"_s, u"{24AC80ED-3B1B-4911-BDD3-E0CD3FCD1CF2}"_s, u"Categoria de Tarefas"_s, u"TDmCategoriaTarefa"_s,
     u"{15E0AC4C-6D01-4142-AE21-D65ADA5D4A9C}"_s, u"{791C427A-DC0A-4787-99E2-FF975150AA95}"_s, QString(),
     u"{92C559F9-8E7C-4C4D-B7F1-695E2DE37B91}"_s, u"{1FA2F24C-B026-454C-B48F-D84D658B43AF}"_s, QString(),
     nullptr, 0},
    {25, TTipoConjunto::Entidade, u"TFormaPagamentoGenericaPermissionModule"_s, u"{8EB986A6-077F-4B2A-8C6F-FF83BFD4B5DD}"_s, u"Informações das Formas de Pagamento"_s, u"TDmFormaPagamentoGenerica"_s,
     u"{373C0188-2F8D-43E4-B696-8798F113D547}"_s, u"{7E5D734D-AA32-4021-841D-2DE78F40F2AB}"_s, QString(),
     u"{268DB93E-BB81-4108-9A5E-A0F769350CD2}"_s, u"{0F6456BD-804E-48D0-85DC-B650905055CD}"_s, QString(),
     nullptr, 0},
    {26, TTipoConjunto::Entidade, u"TPlanoComissaoPermissionModule"_s, u"{E70EC801-9315-4606-AD92-6AF4CC87EA94}"_s, u"Planos de Comissão"_s, u"TDmPlanoComissao"_s,
     u"{0DE75E4A-31D4-4058-BF81-FF3EAA076519}"_s, u"{FCB73101-CEB2-4B71-A697-8BE3EC1CF49D}"_s, QString(),
     u"{D3733E28-D990-4495-91B9-6D6B3701B8A2}"_s, u"{BBCFE6F5-3CB8-411E-8652-AF8785C97C8D}"_s, QString(),
     nullptr, 0},
    {27, TTipoConjunto::Entidade, u"TPagarComissoesPermissionModule"_s, u"{52D1C622-3D33-43EA-B194-508BBA124B21}"_s, u"Pagar Comissões"_s, u"TDmPagarComissoes"_s,
     QString(), u"{1FDBA16D-2DDA-4172-917F-2DA935995191}"_s, QString(),
     u"{D57ADD1A-D341-4E7D-A8B8-9B2910016F24}"_s, u"{72B11D5F-540C-4FE9-8BDB-6CAA0408B3D9}"_s, QString(),
     nullptr, 0},
    {28, TTipoConjunto::Entidade, u"TFuncaoPessoaPermissionModule"_s, u"{749E0685-1D44-437E-B465-AAC8F8D748C2}"_s, u"Funções"_s, u"TDmFuncaoPessoa"_s,
     u"bab33574-c8fc-468f-8c50-ed9165125d75"_s, u"40830cbf-3cdc-4ebc-80b9-8e126812bc09"_s, QString(),
     u"8602cab9-40e2-4848-b09f-2a3bf9e60936"_s, u"{D7BE4BED-3D06-4313-BC52-545F431A947B}"_s, QString(),
     nullptr, 0},
    {29, TTipoConjunto::Visual, u"TDemonstrativoResultadoPermissionModule"_s, u"{7285C3CA-DC86-45C8-9025-CD0436B14FD7}"_s, u"D&emonstrativo de Resultado"_s, QString(),
     QString(), QString(), QString(),
     u"{DA44D39D-6103-4189-B625-B853FB09FC80}"_s, u"{9B2325D8-48DA-4E03-B32C-3C4EE778A603}"_s, QString(),
     nullptr, 0},
    {30, TTipoConjunto::Visual, u"TFluxoCaixaPermissionModule"_s, u"{846ED7CF-81E7-42D4-919B-2C8D0282372C}"_s, u"&Fluxo de Caixa"_s, QString(),
     QString(), QString(), QString(),
     u"{C3B92071-62A3-4F69-8A3D-98182290751E}"_s, u"{B470A18F-CA4F-465B-9A2B-5B4D1883AC3F}"_s, QString(),
     nullptr, 0},
    {31, TTipoConjunto::Visual, u"TDemonstrativoPorCategoriasPermissionModule"_s, u"{D7ED1697-1317-415B-8BE5-731B2F32BE89}"_s, u"&Demonstrativo por Categorias"_s, QString(),
     QString(), QString(), QString(),
     u"{C149185A-EE0B-433F-B57C-4DB335514AB7}"_s, u"{AB8920AF-47F9-4EE4-8FB9-4F10FB4D5A96}"_s, QString(),
     nullptr, 0},
    {32, TTipoConjunto::Entidade, u"TBancoPermissionModule"_s, u"{C4BB3A03-5502-4BFF-85DC-EA6F7AD33831}"_s, u"Bancos"_s, u"TDmBanco"_s,
     u"{6598FF9C-A049-4586-B3AC-E6EFEE444E93}"_s, u"{1A3DE431-3A39-4F78-BE50-EF53C2456687}"_s, QString(),
     u"{951BBDD4-10B3-45EA-AC68-23651C34160E}"_s, u"{DC562017-274A-46B6-AAFF-400FB817CC4D}"_s, QString(),
     nullptr, 0},
    {33, TTipoConjunto::Entidade, u"TMoedaPermissionModule"_s, u"{1EB6FC40-59F4-4FE1-A11E-5D0EA133D18C}"_s, u"Moedas"_s, u"TDmMoedaClient"_s,
     QString(), QString(), QString(),
     u"{D55ECA1B-EED8-4B2D-9605-B7AE90C2BD01}"_s, u"{E45272D6-1253-446A-A50A-DDEDE605B981}"_s, QString(),
     nullptr, 0},
    {34, TTipoConjunto::Visual, u"TCVCConferenciaDepositoPermissionModule"_s, u"{68534445-99C2-4D69-BB8D-159FF800BD84}"_s, u"Conferência Depósito"_s, QString(),
     QString(), QString(), QString(),
     u"{0E9371EA-3EE1-40F5-B5F1-C1F02F1498B7}"_s, u"{DE35FB27-5C3C-4A7C-8039-4C205E63164D}"_s, QString(),
     nullptr, 0},
    {35, TTipoConjunto::Visual, u"TCVCFechamentoExtratoPermissionModule"_s, u"{DFEC87ED-DD77-40D6-BC80-7C4B24405AC0}"_s, u"Fechamento de Extrato"_s, QString(),
     QString(), QString(), QString(),
     u"{37F2E20A-DBFC-47A2-8EFB-82E5EC413FA3}"_s, u"{DA987D56-D876-4F14-8BC7-DC840288CD53}"_s, QString(),
     nullptr, 0},
    {36, TTipoConjunto::Visual, u"TLancamentosCentroCustoPermissionModule"_s, u"{3D96B3B6-09E6-4BDF-BCC9-E432CA763580}"_s, u"Lançamentos por &Centro de Custo"_s, QString(),
     QString(), QString(), QString(),
     u"{16C223D5-8F8E-427F-B89F-BD9679C1133B}"_s, u"{7D844DC8-49A4-4DF7-BCCC-0DAA57C3AA5C}"_s, QString(),
     nullptr, 0},
    {37, TTipoConjunto::Visual, u"TLancamentosRateioPermissionModule"_s, u"{6B7CBAB0-DC51-4DEE-A943-62DD587846F5}"_s, u"Lançamentos por &Rateio"_s, QString(),
     QString(), QString(), QString(),
     u"{063B0B1B-FD6C-49D0-873D-D8F8A11927D8}"_s, u"{130BACED-2E7C-4881-B64F-F58EB73804C8}"_s, QString(),
     nullptr, 0},
    {38, TTipoConjunto::Visual, u"TVendasPorFormaPagamentoPermissionModule"_s, u"{FF8DD2DB-583A-4783-ADF7-5F4CE93A9C14}"_s, u"Vendas Por &Forma de Pagamento"_s, QString(),
     QString(), QString(), QString(),
     u"{71FDF99E-6EAE-4956-9544-795BDACB8262}"_s, u"{73A73C13-E0BC-4EEC-AC3B-4F6884724315}"_s, QString(),
     nullptr, 0},
    {39, TTipoConjunto::Visual, u"TVendasPorEmpresaPermissionModule"_s, u"{69E4793D-D48F-4211-81A6-898569A71F3D}"_s, u"Vendas Por &Empresa"_s, QString(),
     QString(), QString(), QString(),
     u"{F9BC2895-A166-49A9-87B0-AA8A70903F91}"_s, QString(), QString(),
     nullptr, 0},
    {40, TTipoConjunto::Visual, u"TVendasPorVendedorPermissionModule"_s, u"{9ED1AE40-0FD6-4403-9AB3-5ECED25864FD}"_s, u"Vendas Por &Vendedor"_s, QString(),
     QString(), QString(), QString(),
     u"{C39E07BB-9807-405A-8512-7FF62DD43409}"_s, u"{2682E360-C3EF-440F-8799-6750C4A88C24}"_s, QString(),
     nullptr, 0},
    {41, TTipoConjunto::Entidade, u"TRegraNotaFiscalPermissionModule"_s, u"{4549E5E9-25B9-4633-B87D-D78DDB2901D8}"_s, u"Regras da &Nota Fiscal"_s, u"TDmRegraNotaFiscal"_s,
     u"{EBB5F0FC-C40F-4BEB-B40B-2869C94E29FC}"_s, u"{744BEC67-12A2-41AF-9551-61C3EABEA9D2}"_s, QString(),
     u"{D3C5B025-91DE-4E49-8468-BD039E24F444}"_s, u"{8AAE70A5-EE62-46C4-892F-E45FF9450BAC}"_s, u"{575E7ED4-6108-45C0-98B0-312504A245EC}"_s,
     nullptr, 0},
    {42, TTipoConjunto::Visual, u"TGerarNotasFiscaisPermissionModule"_s, u"{BCF5D7FB-709A-407E-8B67-4EC8B112E901}"_s, u"Gerar Notas Fiscais"_s, QString(),
     QString(), QString(), QString(),
     u"{0E2DCBE3-E5C2-4F77-B2FE-8074C52E8237}"_s, u"{3BA59861-D482-446B-BE28-E4BE743635D4}"_s, QString(),
     nullptr, 0},
    {43, TTipoConjunto::Visual, u"TMetasPermissionModule"_s, u"{744D42CE-A3DE-405F-B985-D041FBC7DDAD}"_s, u"&Metas"_s, QString(),
     QString(), QString(), QString(),
     u"{C6DA9F61-C24F-4468-AA67-C2D5A186EA10}"_s, u"{B9F5D38C-21A8-4C0D-9FB8-4DA9484B0014}"_s, QString(),
     nullptr, 0},
    {44, TTipoConjunto::Visual, u"TAniversariantesPermissionModule"_s, u"{5C14C7A2-51D2-4DFF-BE44-E46913322B8B}"_s, u"&Aniversariantes"_s, QString(),
     QString(), QString(), QString(),
     u"{F6228DC3-C302-4325-9810-AFC32182C52A}"_s, u"{DC252B23-B060-4C24-8C03-66179A824656}"_s, QString(),
     nullptr, 0},
    {45, TTipoConjunto::Visual, u"TEtiquetasPorClientePermissionModule"_s, u"{84442389-A48F-4DBA-A816-4CE7A3CE3C4C}"_s, u"&Etiquetas por Cliente"_s, QString(),
     QString(), QString(), QString(),
     u"{29B45794-D772-46CB-80EF-D9AE59C12953}"_s, u"{4A709CE9-5BBD-411A-8A43-F556478C7292}"_s, QString(),
     nullptr, 0},
    {46, TTipoConjunto::Visual, u"TEmailPorClientePermissionModule"_s, u"{DAD23099-1BCF-42D0-A926-2C2BE915EFBD}"_s, u"E-mail por &Cliente"_s, QString(),
     QString(), QString(), QString(),
     u"{5E518558-2624-4CF7-9F33-EBDEC7CF6F80}"_s, u"{99F74309-BC66-47D9-A83E-D47931233E80}"_s, QString(),
     nullptr, 0},
    {47, TTipoConjunto::Visual, u"TEmailPorPessoaPermissionModule"_s, u"{1D49AB22-9B5A-44C5-86B4-5B31281F6E5E}"_s, u"E-&mail por Pessoa"_s, QString(),
     QString(), QString(), QString(),
     u"{98FEE5A3-8F50-4860-9E67-FD5788C28814}"_s, u"{0C9F0172-C06C-4D2B-B8C9-E0BE03E3A8F4}"_s, QString(),
     nullptr, 0},
    {48, TTipoConjunto::Visual, u"TMovimentacoesPermissionModule"_s, u"{82761437-AC7A-466B-8323-7CC2000AAB24}"_s, u"Movimentações"_s, QString(),
     QString(), QString(), QString(),
     u"{683F3B97-87AF-4B86-BA1A-925175E6FD09}"_s, u"{0ADD8A81-3201-440F-86AC-EFE5E0EC0576}"_s, QString(),
     nullptr, 0},
    {49, TTipoConjunto::Entidade, u"TRemessaPermissionModule"_s, u"{1BA7FB32-B305-4543-A573-3829042FAFAA}"_s, u"Gerar Remessa"_s, u"TDmFinanceiro"_s,
     QString(), QString(), QString(),
     u"{B3345CC8-4677-4A6A-9F1A-021F7A367BAE}"_s, u"{6D7ECA8F-1438-47F3-A3A2-6C9312E49F98}"_s, QString(),
     nullptr, 0},
    {50, TTipoConjunto::Visual, u"TCVCFechamentoExtratoMasterPermissionModule"_s, u"{8FC1BCA1-FA69-4BDE-93AE-12E5FEC05DD6}"_s, u"Master - Fechamento de Extrato"_s, QString(),
     QString(), QString(), QString(),
     u"{2D9300A8-2A32-49B3-97FF-234F7512C3D4}"_s, u"{628E01F0-07ED-44B6-AEA2-EE73496C8B88}"_s, QString(),
     nullptr, 0},
    {51, TTipoConjunto::Entidade, u"TCVCExtratoMasterPermissionModule"_s, u"{0A70EBD5-9197-4825-82BA-F93916828198}"_s, u"Master - Extrato"_s, u"TDmExtratoCVC"_s,
     QString(), u"{91FFF3BF-AD2B-45CF-B743-4D83DF8C2961}"_s, u"{8B6C580A-27B1-4B72-B8C2-1ACAB1CC6826}"_s,
     u"{BA9D69CC-0BD9-4952-BA42-80F12FA549F4}"_s, u"{CF8C4B55-67FB-4E28-A56E-89F25B7F276A}"_s, QString(),
     nullptr, 0},
    {52, TTipoConjunto::Visual, u"TProcessarRetornoPermissionModule"_s, u"{CAB6B563-FFFF-4FBE-9BA0-2CF6C5EF71DC}"_s, u"Processar Retorno"_s, QString(),
     QString(), QString(), QString(),
     u"{5B40DF7C-878B-46A5-990F-412D5DFE610B}"_s, u"{17ABD5E7-BEF7-431F-AA64-53A682C2B195}"_s, QString(),
     nullptr, 0},
    {53, TTipoConjunto::Visual, u"TLancamentosCategoriaPermissionModule"_s, u"{C94041DB-3C29-40B2-A6E4-585F32FC9432}"_s, u"Lançamentos por C&ategoria"_s, QString(),
     QString(), QString(), QString(),
     u"{1A346995-09BC-4D27-8399-C97EA78221C9}"_s, u"{608EE626-390A-406C-ADDA-A9F012074528}"_s, QString(),
     nullptr, 0},
    {54, TTipoConjunto::Visual, u"TVendasPorProdutoPermissionModule"_s, u"{9756AB33-BE62-49BE-A808-83321F756EF0}"_s, u"Vendas Por &Produto"_s, QString(),
     QString(), QString(), QString(),
     u"{E069C4D3-56F4-41A0-B3DF-23AB1D294E58}"_s, u"{90EC458C-05DD-4905-B489-3C48AC7E925C}"_s, QString(),
     nullptr, 0},
    {55, TTipoConjunto::Visual, u"TCartaoPassagemExportacaoPermissionModule"_s, u"{2153F106-CB33-4B3A-91A6-1A430B49DE55}"_s, u"&Exportação Cartão Passagem"_s, QString(),
     QString(), QString(), QString(),
     u"{9B0E89C1-E36A-442C-B61C-9F83DBE4DDBD}"_s, u"{DBB34E32-F86C-45B7-B808-D7101D696758}"_s, QString(),
     nullptr, 0},
    {56, TTipoConjunto::Entidade, u"TAeroportoPermissionModule"_s, u"{82BBB605-80B8-4159-BE1B-F4AEE344A0F6}"_s, u"&Aeroportos"_s, u"TDmAeroporto"_s,
     u"{DF88117E-BB6E-42D5-B2B9-04C87A2BCEB7}"_s, u"{C2519432-78F9-4702-8B59-6BF2F0005DC1}"_s, QString(),
     u"{5C41D789-7AEA-4980-BDEE-9C5247A0AEDF}"_s, u"{05E17186-0EA4-4C00-B6FF-D7EDEB5992B1}"_s, QString(),
     nullptr, 0},
    {57, TTipoConjunto::Visual, u"TEtiquetaPorPessoaPermissionModule"_s, u"{7AF88E90-D489-43C5-9B32-E38EE4ACD982}"_s, u"Etiquetas por &Pessoa"_s, QString(),
     QString(), QString(), QString(),
     u"{99AD9FCF-71D3-4ECB-B863-AF414B5594D3}"_s, u"{4AA40ADC-1DED-440D-B574-1AA0C0A68EE1}"_s, QString(),
     nullptr, 0},
    {58, TTipoConjunto::Entidade, u"TIntegracaoPermissionModule"_s, u"{E6A6B6BD-0D5D-4671-9A66-F3DDB2EF1E98}"_s, u"&Integrações"_s, u"TDmIntegracaoDataClient"_s,
     u"{966A68CE-D3A8-44B1-8CA5-17F247808E8C}"_s, u"{A5005B71-74FF-4662-889F-20F4A8727A85}"_s, QString(),
     u"{A5E31342-886A-40BA-B3CA-BFC3681FBBD3}"_s, u"{10BC33A2-F875-436A-B516-7EE20001E238}"_s, QString(),
     nullptr, 0},
    {59, TTipoConjunto::Entidade, u"TRegraFaturamentoPermissionModule"_s, u"{97BBE810-EB8F-4952-AFF5-D1D212826C80}"_s, u"&Regras de Faturamento"_s, u"TDmRegraFaturamentoPessoa"_s,
     u"{60294350-7F10-4311-A8F2-B29642DBC947}"_s, u"{8C40B2C6-09EE-4E99-B02B-7321D08E89FE}"_s, QString(),
     u"{324B91FA-8B24-47A6-898F-1D61EB537FC6}"_s, u"{187C85C4-FAA4-4480-A832-6F97BBC90BD0}"_s, QString(),
     nullptr, 0},
    {60, TTipoConjunto::Visual, u"TReembolsoPermissionModule"_s, u"{D505D389-C461-4460-AB49-B8FBAFD5D157}"_s, u"&Reembolsos"_s, QString(),
     QString(), QString(), QString(),
     u"{FBD12E25-841D-4E4C-ABE7-E22169E26068}"_s, u"{D5001300-2DBC-4DDC-8254-87E1631A0027}"_s, QString(),
     nullptr, 0},
    {61, TTipoConjunto::Visual, u"TRankingClientesPermissionModule"_s, u"{696F48C8-EA14-48B3-A15B-9F1CB39BF636}"_s, u"Ranking de Clientes"_s, QString(),
     QString(), QString(), QString(),
     u"{E4151BA8-CB66-4A6F-A3E4-71EE2AA8521F}"_s, u"{585BBDF4-CA8F-409D-A807-548E478E7BE5}"_s, QString(),
     nullptr, 0},
    {62, TTipoConjunto::Visual, u"TTabelaDinamicaVendasPermissionModule"_s, u"{592887ED-BD29-4F87-A47B-234720B718B5}"_s, u"Tabela Dinâmica de Vendas"_s, QString(),
     QString(), QString(), QString(),
     u"{8D313E7F-88B0-4103-ABF9-2BB8AF92C5C8}"_s, u"{610E968A-A235-4CFF-9024-5EB2BCF1B951}"_s, QString(),
     nullptr, 0},
    {63, TTipoConjunto::Visual, u"TExtratoCartaoCreditoPermissionModule"_s, u"{3352FF7B-CB71-43E8-9FFC-BEB45177929E}"_s, u"Extrato Cartão de Crédito"_s, QString(),
     QString(), QString(), QString(),
     u"{5D5DD6CF-BED8-407B-9E10-077E2B3EB86E}"_s, u"{1160D2B2-DEA8-4D53-8DBE-06BBC24E558F}"_s, QString(),
     nullptr, 0},
    {64, TTipoConjunto::Entidade, u"TVendedorPermissionModule"_s, u"{F111B295-8CFF-4BB5-9C1D-C098E792F6C6}"_s, u"Vendedores"_s, u"TDmVendedor"_s,
     u"{18707F6C-5F5F-4306-8BC9-679BB8719251}"_s, u"{267FA1B5-C63F-44E1-A86A-3F8775D94D83}"_s, u"{AF1E9557-64FF-49A8-BF17-81CA3AB0B139}"_s,
     u"{539E5AA5-A872-45AC-BB75-0258EF8CBCE9}"_s, u"{7F6311B4-2624-4BBF-97F4-FA42979C94FD}"_s, QString(),
     nullptr, 0},
};

// Must equal the class name in the row at position 13. If only one of them were renamed, criar
// would take the general path, and the set would get the row's caption and no permissions in
// either mode.
const QString FaturaFornecedor = u"TFaturaFornecedorPermissionModule"_s;

// Without the automatic mode, suppliers' invoices are generated and reversed by hand.
const TPermissaoPropria PropriasFaturaFornecedorManual[] = {
    {u"{D42049F6-415C-47E3-8AA3-34AB9C59B46C}"_s, u"Gerar Fatura"_s, u"Você não tem permissão para gerar fatura fornecedor."_s},
    {u"{C5612FC7-4B4E-4738-88F0-25DBEC786BA2}"_s, u"Estornar"_s, QString()},
    {u"{A9AE9E89-620B-49CE-B827-8F77F941C0E4}"_s, u"Alterar taxa CC"_s, QString()},
    {u"{4E1F4CDE-AA21-48B7-9FE5-719AE2BF9191}"_s, u"Fatura Fornecedor"_s, QString()},
};
// In automatic mode generating and reversing are not offered, and criar sets no export or print id
// either. Both ids also occur in the manual list, so these permissions keep their identity when
// the mode changes, while the first caption widens to include commissions. Change an id in both
// lists or in neither.
const TPermissaoPropria PropriasFaturaFornecedorAutomatica[] = {
    {u"{A9AE9E89-620B-49CE-B827-8F77F941C0E4}"_s, u"Alterar taxas CC e comissões"_s, QString()},
    {u"{4E1F4CDE-AA21-48B7-9FE5-719AE2BF9191}"_s, u"Fatura Fornecedor"_s, QString()},
};

// Adds the entries in list order. The pointer carries no length, so the caller must give the right
// one; with n = 0 the loop never runs and a null pointer is not read. Repeated ids are not looked
// for here: an entry listed twice is passed on twice.
void adicionarProprias(TModulePermission& set, const TPermissaoPropria* proprias, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        set.AddPermission(proprias[i].ID, proprias[i].Caption, proprias[i].Message);
}

// Builds one set from a row and hands it to the caller. After class, identity and caption come the
// permissions: edit, delete and restore, export, print, log, then the set's own. For position 19
// the edit id is empty and skipped; delete, restore, export, print and log follow, then the three
// of PropriasCVCExtrato, eight in all. The flag matters for the supplier invoice only.
std::unique_ptr<TModulePermission> criar(const TConjuntoCatalogo& c, bool faturaFornecedorAutomatica)
{
    // Held as the type common to both kinds, so that the code below can treat them alike. The
    // entity class has to derive from it for the move below to compile.
    std::unique_ptr<TVisualModulePermission> set;
    if (c.Tipo == TTipoConjunto::Entidade) {
        // Kept under its own type until the data module class is set, since that call is made for
        // entity sets only. After the move set owns the object and e is empty.
        auto e = std::make_unique<TEntityModulePermission>();
        e->SetDataModuleClass(c.DataModuleClass);
        set = std::move(e);
    } else {
        set = std::make_unique<TVisualModulePermission>();
    }
    // Set before the supplier invoice branch, which returns early and needs both as well. That set
    // therefore keeps one class name and one module id in the two modes.
    set->SetClassName(c.ClassName);
    set->SetModuleID(c.ModuleID);
    // Chosen by class name, so moving the row does not break it. The branch returns without
    // reading the rest of the row, and must stay ahead of the general caption and permission
    // steps, which would otherwise be applied too.
    if (c.ClassName == FaturaFornecedor) {
        if (faturaFornecedorAutomatica) {
            set->SetCaption(u"Fatura Fornecedor"_s);
            adicionarProprias(*set, PropriasFaturaFornecedorAutomatica, std::size(PropriasFaturaFornecedorAutomatica));
        } else {
            // The export and print ids stand here and not in the row because they exist in manual
            // mode only. With the four entries of the list the manual set has six permissions; the
            // automatic one has two.
            set->SetCaption(u"Gerar Fatura Fornecedor"_s);
            set->SetExportarPermissionID(u"{673C33CF-1B4A-4358-89ED-12E0F66B1C0B}"_s);
            set->SetPrintPermissionID(u"{63D019A1-9D32-442F-9992-43CF919F539F}"_s);
            adicionarProprias(*set, PropriasFaturaFornecedorManual, std::size(PropriasFaturaFornecedorManual));
        }
        return set;
    }
    set->SetCaption(c.Caption);
    // Gives null for a Visual set, which skips the whole block and any edit, delete or restore id
    // in its row. The pointer only gives access to the entity setters; set remains the owner.
    if (auto* e = dynamic_cast<TEntityModulePermission*>(set.get())) {
        // The sales set declares restore before delete; the order shows in the rights screens.
        const bool restaurarAntes = c.Posicao == 1;
        if (!c.Edit.isEmpty())
            e->SetEditPermissionID(c.Edit);
        // This test and the one after delete exclude each other, so restore is set at most once.
        // Position 1 gives edit, restore, delete; position 3 gives edit, delete, restore. Merging
        // the two tests would change the order for one group or the other.
        if (restaurarAntes && !c.Restore.isEmpty())
            e->SetRestaurarPermissionID(c.Restore);
        // Each id is tested by itself, as a row may have any mixture: position 14 has delete
        // without edit, and position 23 has none of the three.
        if (!c.Delete.isEmpty())
            e->SetDeletePermissionID(c.Delete);
        if (!restaurarAntes && !c.Restore.isEmpty())
            e->SetRestaurarPermissionID(c.Restore);
    }
    // From here on both kinds are treated alike. The tests are again independent: position 39 has
    // export alone, position 12 has none of the three, and position 10, although Visual, has them
    // all.
    if (!c.Export.isEmpty())
        set->SetExportarPermissionID(c.Export);
    if (!c.Print.isEmpty())
        set->SetPrintPermissionID(c.Print);
    if (!c.Log.isEmpty())
        set->SetVisualizarLogPermissionID(c.Log);
    // Comes last, so that a set's own permissions follow its standard ones. For sales the six
    // standard ids and the 32 entries of PropriasVenda make 38. A row with null and 0 adds nothing
    // here.
    adicionarProprias(*set, c.Proprias, c.QuantidadePropria);
    // The pointer is converted to the base type on return, and the caller becomes the owner.
    // Nothing here keeps a reference, so changing the returned set does not affect the tables or a
    // later build.
    return set;
}

} // namespace

// Taken from the table itself, so it follows added rows; it is 64 now, and the valid indexes run
// from 0 to 63.
int TPermissionCatalogue::Count() { return int(std::size(Conjuntos)); }

// The name at place i belongs to the set that Criar(i) builds, as both follow the table. No mode
// is needed: the supplier invoice set has the same class name in either one, and the list is read
// without building any set.
QStringList TPermissionCatalogue::ClassNames()
{
    QStringList r;
    for (const TConjuntoCatalogo& c : Conjuntos)
        r << c.ClassName;
    return r;
}

std::unique_ptr<TModulePermission> TPermissionCatalogue::Criar(int Index, bool FaturaFornecedorAutomatica)
{
    // The range is the caller's duty: Q_ASSERT does nothing in builds that define QT_NO_DEBUG, and
    // an index outside the table would then read beyond it. Index 0 is the sales set and 63 the
    // sellers' set, one less than their positions.
    Q_ASSERT(Index >= 0 && Index < Count());
    return criar(Conjuntos[Index], FaturaFornecedorAutomatica);
}

// Walks the table from the start until the class name matches, then builds that row just as the
// index overload does. A row's position may change without affecting callers that use this form.
std::unique_ptr<TModulePermission> TPermissionCatalogue::Criar(const QString& ClassName, bool FaturaFornecedorAutomatica)
{
    for (const TConjuntoCatalogo& c : Conjuntos)
        if (c.ClassName == ClassName)
            return criar(c, FaturaFornecedorAutomatica);
    // Reached for an unknown or empty name, and for one that differs only in case. The caller must
    // test for null before using the result.
    return nullptr;
}

// The mode is read while the sets are built, so changing it later does not alter those already
// registered. Each call builds a new object for every row, the supplier invoice included, and
// hands it to the manager in table order.
void TPermissionCatalogue::RegistrarTodos(TModulePermissionManager& Manager, bool FaturaFornecedorAutomatica)
{
    // Each set is passed as a temporary, so no pointer to it is left in this function. If building
    // or registering one throws, the loop ends there: the earlier rows have been handed over and
    // the later ones have not.
    for (const TConjuntoCatalogo& c : Conjuntos)
        Manager.RegisterModulePermissions(criar(c, FaturaFornecedorAutomatica));
}
