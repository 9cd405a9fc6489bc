#pragma once
// Registers the missions (with the calendar and achievements), season and gift-code screens.
void registrarTelasProgresso();
