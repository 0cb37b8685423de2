#pragma once

// The registers' e-mail rules for the shell's check of the user's e-mail.
void InstalarCadastroEmailUsuario();
