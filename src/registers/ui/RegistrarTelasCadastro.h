#pragma once

// Start-up of the registers' screens: the password rule of the shell's password edits
// (TServicosCadastro), the permission set of the e-mail module and the report preview's e-mail
// export. Called once by the program's start-up, after RegistrarRegisters.
void RegistrarTelasCadastro();

// The compose form's "Adicionar:" line as a person search: the chosen person's e-mail joins the
// recipients. Part of RegistrarTelasCadastro.
void InstalarSeletorPessoaEmail();

// The setup assistant's person frame looks its postal code up (TServicosConvite's hook). Part of
// RegistrarTelasCadastro.
void InstalarPesquisaCEPAssistente();
