#pragma once

// Start-up of the registers' screens: the password rule of the shell's password edits
// (TServicosCadastro). Called once by the program's start-up, after RegistrarRegisters.
void RegistrarTelasCadastro();
