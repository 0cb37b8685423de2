#pragma once

// Kind of person a screen works with. A person row stores only the first two ("F", "J"); the
// pickers also filter by users, companies or any person.
enum TTipoPessoa { tpFisica, tpJuridica, tpUsuario, tpEmpresa, tpTodos };
