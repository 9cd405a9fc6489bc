#!/usr/bin/env python3
"""The kit's icon drawings (24 x 24 units). Base layers are white so the tint colours them;
accent layers keep their own colours. `gerar.sh` renders them to the PNG files the kit ships."""
import os
import sys

OURO = "#FFC65C"
OURO_ESCURO = "#D98A1C"
ROSA = "#FF4FA3"
CIANO = "#27E8D2"
VIOLETA = "#B68CFF"
LARANJA = "#FF8A3D"

# Stroke defaults for the base layer.
TRACO = 'fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
CHEIO = 'fill="#fff" stroke="none"'


def t(corpo):
    return f'<g {TRACO}>{corpo}</g>'


def c(corpo):
    return f'<g {CHEIO}>{corpo}</g>'


BASE = {
    "missoes": t('<path d="M6 4h12v17H6z"/><path d="M9 3h6v3H9z"/><path d="M9 11h6M9 15h4"/>'),
    "correio": t('<rect x="3" y="6" width="18" height="13" rx="1"/><path d="M3.5 7l8.5 6.5 8.5-6.5"/>'),
    "amigos": t('<circle cx="9" cy="8" r="3.2"/><path d="M3 20c0-3.6 2.7-6 6-6s6 2.4 6 6"/>'
                '<circle cx="17" cy="9" r="2.5"/><path d="M16.5 14.2c2.8 0 4.5 2.2 4.5 5.3"/>'),
    "grupo": t('<circle cx="12" cy="7.5" r="3"/><path d="M6.5 19.5c0-3.2 2.4-5.5 5.5-5.5s5.5 2.3 5.5 5.5"/>'
               '<circle cx="5" cy="10" r="2.2"/><circle cx="19" cy="10" r="2.2"/>'
               '<path d="M1.8 18c0-2.2 1.3-3.8 3.2-3.8M22.2 18c0-2.2-1.3-3.8-3.2-3.8"/>'),
    "sala": t('<path d="M3 11l9-7 9 7"/><path d="M5 9.5V20h14V9.5"/>'),
    "configuracoes": t('<circle cx="12" cy="12" r="3.2"/>'
                       '<path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/>'
                       '<circle cx="12" cy="12" r="6.5"/>'),
    "admin": t('<path d="M12 2.5l8 3v6c0 5-3.4 8.6-8 10-4.6-1.4-8-5-8-10v-6z"/>'),
    "herois": t('<path d="M12 2.5c4.5 0 7.5 3.2 7.5 8v4.5L16 21H8l-3.5-6v-4.5c0-4.8 3-8 7.5-8z"/>'),
    "loja": t('<path d="M4.5 8h15l-1.2 12.5H5.7z"/><path d="M8.5 10V6.5a3.5 3.5 0 0 1 7 0V10"/>'),
    "passe": t('<path d="M3 7h18v3a2 2 0 0 0 0 4v3H3v-3a2 2 0 0 0 0-4z"/><path d="M15 7v10" stroke-dasharray="1.5 2"/>'),
    "ranking": t('<path d="M3 20.5h18"/><path d="M9 20.5V10h6v10.5"/><path d="M3.5 20.5v-6H9M15 20.5v-8h5.5v8"/>'),
    "colecao": t('<rect x="7" y="3" width="12" height="16" rx="1.5"/><path d="M4.5 6.5V20a1.5 1.5 0 0 0 1.5 1.5h10"/>'),
    "novidades": t('<path d="M4 10v4h3l8 5V5L7 10z"/><path d="M18 9.5a3.5 3.5 0 0 1 0 5"/>'),
    "menu": t('<path d="M4 6.5h16M4 12h16M4 17.5h16"/>'),
    "perfil": t('<circle cx="12" cy="8.5" r="4"/><path d="M4 21c0-4.4 3.6-7.5 8-7.5s8 3.1 8 7.5"/>'),
    "temporada": t('<path d="M6 3h12v13l-6 5-6-5z"/>'),
    "replay": t('<path d="M4.5 12a7.5 7.5 0 1 0 2.2-5.3"/><path d="M4 3.5v4h4"/>') + c('<path d="M10.5 9.2v5.6l4.5-2.8z"/>'),
    "atualizar": t('<path d="M19.5 10A7.5 7.5 0 0 0 6 6.5L4.5 8"/><path d="M4.5 3.5V8H9"/>'
                   '<path d="M4.5 14A7.5 7.5 0 0 0 18 17.5l1.5-1.5"/><path d="M19.5 20.5V16H15"/>'),
    "guia": t('<path d="M4 4.5h6a2 2 0 0 1 2 2V20a2 2 0 0 0-2-2H4z"/><path d="M20 4.5h-6a2 2 0 0 0-2 2V20a2 2 0 0 1 2-2h6z"/>'),
    "calendario": t('<rect x="3.5" y="5" width="17" height="15.5" rx="1.5"/><path d="M3.5 10h17M8 3v4M16 3v4"/>'),
    "fechar": t('<path d="M5.5 5.5l13 13M18.5 5.5l-13 13"/>'),
    "voltar": t('<path d="M15 4.5L7.5 12l7.5 7.5"/>'),
    "avancar": t('<path d="M9 4.5l7.5 7.5L9 19.5"/>'),
    "trocar": t('<path d="M4 8h14M14.5 4.5L18 8l-3.5 3.5"/><path d="M20 16H6M9.5 12.5L6 16l3.5 3.5"/>'),
    "preparar": t('<path d="M14.5 4.5a4 4 0 0 0 4.9 5.4l-9.3 9.3a2 2 0 0 1-2.9-2.9l9.3-9.3z"/>'),
    "presente": t('<rect x="3.5" y="8" width="17" height="4.5"/><path d="M5 12.5v8h14v-8"/>'),
    "estrela": c('<path d="M12 2.5l2.9 6 6.6.8-4.9 4.5 1.3 6.5L12 17.1l-5.9 3.2 1.3-6.5-4.9-4.5 6.6-.8z"/>'),
    "escudo": t('<path d="M12 2.5l8 3v6c0 5-3.4 8.6-8 10-4.6-1.4-8-5-8-10v-6z"/>'),
    "sair": t('<path d="M10 4H5v16h5"/><path d="M10 12h10M16 8l4 4-4 4"/>'),
    "mais": t('<path d="M12 4.5v15M4.5 12h15"/>'),
    "som": t('<path d="M15.5 8.5a5 5 0 0 1 0 7M18.5 5.5a9 9 0 0 1 0 13"/>') + c('<path d="M3 9h4l5-4.5v15L7 15H3z"/>'),
    "musica": t('<path d="M9 18V5.5l11-2V16"/>') + c('<circle cx="6.5" cy="18" r="3"/><circle cx="17.5" cy="16" r="3"/>'),
    "sino": t('<path d="M6 16.5V11a6 6 0 0 1 12 0v5.5l1.5 2h-15z"/><path d="M10 21h4"/>'),
    "idioma": t('<circle cx="12" cy="12" r="9"/><path d="M3 12h18M12 3c2.6 2.7 3.8 5.7 3.8 9s-1.2 6.3-3.8 9c-2.6-2.7-3.8-5.7-3.8-9S9.4 5.7 12 3z"/>'),
    "info": t('<circle cx="12" cy="12" r="9"/><path d="M12 11v6"/>'),
    "suporte": t('<path d="M4.5 14v-2a7.5 7.5 0 0 1 15 0v2"/><path d="M19.5 14v2.5a3 3 0 0 1-3 3H13"/>')
    + c('<rect x="3" y="12.5" width="4" height="6" rx="1.5"/><rect x="17" y="12.5" width="4" height="6" rx="1.5"/>'),
    "cadeado": t('<rect x="4.5" y="10.5" width="15" height="10.5" rx="1.5"/><path d="M8 10.5V7.5a4 4 0 0 1 8 0v3"/>'),
    "servidor": t('<rect x="4" y="3.5" width="16" height="7" rx="1.2"/><rect x="4" y="13.5" width="16" height="7" rx="1.2"/>'),
    "check": t('<path d="M4.5 12.5l5 5 10-11" stroke-width="2.6"/>'),
    "olho": t('<path d="M2 12s3.6-6.5 10-6.5S22 12 22 12s-3.6 6.5-10 6.5S2 12 2 12z"/><circle cx="12" cy="12" r="3.6"/>'),
    "raio": c('<path d="M13.5 2L5 13.5h6L9.5 22 19 10h-6z"/>'),
    "fogo": c('<path d="M12 2c1 3.4 5.8 6 5.8 11.3A5.8 5.8 0 0 1 12 19.6a5.8 5.8 0 0 1-5.8-6.3c0-2.9 1.6-4.6 2.8-6 .2 1.9.9 3 1.9 3.6C11 8.3 12 5.6 12 2z" transform="translate(0 1.5)"/>'),
    "coracao": c('<path d="M12 20.5S3 15 3 8.8A4.8 4.8 0 0 1 12 6.3a4.8 4.8 0 0 1 9 2.5C21 15 12 20.5 12 20.5z"/>'),
    "busca": t('<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5.5 5.5" stroke-width="2.6"/>'),
    "baixo": t('<path d="M4.5 9l7.5 7.5L19.5 9"/>'),
    "tocar": c('<path d="M7 4.5v15l12-7.5z"/>'),
    "pausa": c('<rect x="6" y="4.5" width="4" height="15" rx="1"/><rect x="14" y="4.5" width="4" height="15" rx="1"/>'),
    "mira": t('<circle cx="12" cy="12" r="7"/><path d="M12 2.5v5M12 16.5v5M2.5 12h5M16.5 12h5"/>') + c('<circle cx="12" cy="12" r="1.6"/>'),
    "circulo": t('<circle cx="12" cy="12" r="8.5" stroke-width="2.4"/>'),
    "um": t('<path d="M9 7l4-3v16.5M9 20.5h8" stroke-width="2.6"/>'),
    "dois": t('<path d="M7 8a5 5 0 0 1 10 0c0 3.5-4 5.5-10 12.5h10.5" stroke-width="2.6"/>'),
    "google": t('<path d="M20 12.2h-8M19.6 9.5A8.2 8.2 0 1 0 20 12.2" stroke-width="2.6"/>'),
    "facebook": t('<rect x="3" y="3" width="18" height="18" rx="3.5"/>'),
    "apple": c('<path d="M16.4 12.6c0-2.3 1.9-3.4 2-3.5-1.1-1.6-2.8-1.8-3.4-1.8-1.4-.1-2.8.9-3.5.9-.7 0-1.8-.8-3-.8-1.5 0-3 .9-3.8 2.3-1.6 2.8-.4 7 1.2 9.3.8 1.1 1.7 2.4 2.9 2.3 1.2 0 1.6-.7 3-.7s1.8.7 3 .7c1.3 0 2.1-1.1 2.8-2.3.9-1.3 1.3-2.6 1.3-2.6s-2.5-1-2.5-3.8zM14.2 5.8c.6-.8 1.1-1.8 1-2.8-.9 0-2 .6-2.7 1.4-.6.7-1.1 1.7-1 2.7 1 .1 2-.5 2.7-1.3z"/>'),
    "torre": t('<path d="M7 21l1.5-11h7L17 21z"/><path d="M6 10h12V7.5h-2v1.5h-2V7.5h-4v1.5H8V7.5H6z"/>'),
    "tropa": t('<path d="M5 12a7 7 0 0 1 14 0v1.5H5z"/><path d="M3 13.5h18"/><path d="M8 13.5v3a4 4 0 0 0 8 0v-3"/>'),
    "espada": t('<path d="M19.5 4.5L10 14l-1.5-1.5L18 3z"/><path d="M6.5 12.5l5 5"/><path d="M8 16l-3.5 3.5"/>'),
    "chat": t('<path d="M4 5h16v11H11l-4.5 3.5V16H4z"/>'),
    "mudo": c('<path d="M3 9h4l5-4.5v15L7 15H3z"/>') + t('<path d="M15.5 9.5l5 5M20.5 9.5l-5 5"/>'),
    "bandeira": t('<path d="M5 21.5V3.5"/><path d="M5 4.5h13l-2.5 4 2.5 4H5"/>'),
    "honra": t('<path d="M8 2.5l2.5 7M16 2.5l-2.5 7"/><circle cx="12" cy="15" r="6"/>'),
}

ACENTO = {
    "missoes": f'<path d="M8.5 12.5l2.2 2.2 4.8-5" fill="none" stroke="{OURO}" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>',
    "chat": f'<g fill="{OURO}"><circle cx="8.5" cy="10.5" r="1.3"/><circle cx="12" cy="10.5" r="1.3"/><circle cx="15.5" cy="10.5" r="1.3"/></g>',
    "honra": f'<circle cx="12" cy="15" r="3.6" fill="{OURO}"/><path d="M12 12.8l.7 1.4 1.5.2-1.1 1 .3 1.5-1.4-.7-1.4.7.3-1.5-1.1-1 1.5-.2z" fill="{OURO_ESCURO}"/>',
    "sala": f'<rect x="10" y="13.5" width="4" height="6.5" fill="{OURO}"/>',
    "configuracoes": f'<circle cx="12" cy="12" r="1.6" fill="{OURO}"/>',
    "admin": f'<path d="M12 7.5l1.3 2.7 3 .4-2.2 2 .6 2.9L12 14l-2.7 1.5.6-2.9-2.2-2 3-.4z" fill="{OURO}"/>',
    "herois": f'<path d="M7.5 11.5h9l-1 2.5h-7z" fill="{OURO}"/>',
    "loja": f'<circle cx="12" cy="15" r="2.6" fill="{OURO}"/>',
    "passe": f'<path d="M9 9.3l.9 1.8 2 .3-1.5 1.4.4 2L9 13.9l-1.8.9.4-2-1.5-1.4 2-.3z" fill="{OURO}"/>',
    "ranking": f'<path d="M9.5 7.5l1-3 1.5 1.5 1.5-1.5 1 3z" fill="{OURO}"/>',
    "colecao": f'<path d="M13 7l3 4-3 4-3-4z" fill="{VIOLETA}"/>',
    "menu": f'<circle cx="20" cy="6.5" r="2.2" fill="{OURO}"/>',
    "perfil": f'<path d="M9.5 4.8a4 4 0 0 1 5 0" fill="none" stroke="{OURO}" stroke-width="1.8" stroke-linecap="round"/>',
    "temporada": f'<path d="M12 6.5l1.2 2.4 2.6.4-1.9 1.8.5 2.6-2.4-1.2-2.4 1.2.5-2.6-1.9-1.8 2.6-.4z" fill="{OURO}"/>',
    "guia": f'<path d="M15.5 4.5h3v6l-1.5-1.2-1.5 1.2z" fill="{OURO}"/>',
    "calendario": f'<rect x="12.5" y="13" width="4.5" height="4" rx=".6" fill="{OURO}"/>',
    "preparar": f'<circle cx="7.3" cy="17.7" r="1.3" fill="{OURO}"/>',
    "presente": f'<path d="M11 8v12.5h2V8z" fill="{OURO}"/><path d="M12 8C10 4 6.5 4.5 7.5 7c.4.8 2 1 4.5 1zM12 8c2-4 5.5-3.5 4.5-1-.4.8-2 1-4.5 1z" fill="none" stroke="{OURO}" stroke-width="1.6"/>',
    "escudo": f'<path d="M12 7v10M8 10.5h8" stroke="{OURO}" stroke-width="2.2" stroke-linecap="round"/>',
    "info": f'<circle cx="12" cy="7.6" r="1.4" fill="{OURO}"/>',
    "cadeado": f'<circle cx="12" cy="14.6" r="1.7" fill="{OURO}"/><path d="M12 15.5v2.6" stroke="{OURO}" stroke-width="1.8" stroke-linecap="round"/>',
    "servidor": f'<g fill="{OURO}"><circle cx="16.5" cy="7" r="1.3"/><circle cx="16.5" cy="17" r="1.3"/></g>',
    "olho": f'<circle cx="12" cy="12" r="1.8" fill="{OURO}"/>',
    "fogo": f'<path d="M12 12.5c.6 1.8 3 2.8 3 5.3a3 3 0 0 1-6 0c0-1.3.7-2.1 1.3-2.8.2.9.6 1.3 1 1.5.3-1.5.7-2.5.7-4z" fill="{OURO}"/>',
    "google": f'<path d="M12 12.2h8" stroke="{OURO}" stroke-width="2.6" stroke-linecap="round"/>',
    "facebook": f'<path d="M13.2 21v-7h2.5l.4-3h-2.9V9.3c0-.9.3-1.5 1.5-1.5h1.5V5.2c-.3 0-1.2-.1-2.2-.1-2.2 0-3.7 1.3-3.7 3.8V11H8v3h2.3v7z" fill="{OURO}"/>',
    "torre": f'<path d="M12 11.5l2 3-2 3-2-3z" fill="{OURO}"/>',
    "tropa": f'<circle cx="12" cy="9" r="1.7" fill="{OURO}"/>',
    "espada": f'<path d="M6.5 12.5l5 5" stroke="{OURO}" stroke-width="2.4" stroke-linecap="round"/><circle cx="4.2" cy="19.8" r="1.5" fill="{OURO}"/>',
}


def svg(corpo):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">'
            + corpo + '</svg>\n')


def main(destino):
    os.makedirs(destino, exist_ok=True)
    for nome, corpo in BASE.items():
        with open(os.path.join(destino, nome + "_base.svg"), "w") as f:
            f.write(svg(corpo))
    for nome, corpo in ACENTO.items():
        with open(os.path.join(destino, nome + "_acento.svg"), "w") as f:
            f.write(svg(corpo))


if __name__ == "__main__":
    main(sys.argv[1])
