#pragma once
// The base screens whose own issues have not landed yet, registered by name where those screens
// will register: the lobby (name, wallet, sign-out), the offline lobby over the no-network panel,
// and the conduct and blocked-account screens (sign-out). A screen already registered is kept.
void registrarTelasProvisorias();
