/*
 * Turns a text key and a language code into the wording an account view shows, and carries the
 * theme and language down the widget tree. A lookup enters at TextosConta::t, which asks cru for
 * the three wordings (override table first, then the built-in rows) and picks one through indice.
 * ContaJogoEscopo holds the current theme and language; its static de climbs from a widget to the
 * nearest scope and falls back to process-wide defaults. Those defaults and both lookup tables are
 * function-local statics, built at first use, so definirPadroes has to run before the scopes that
 * should pick up its theme.
 */
#include "src/conta_jogo/textos_conta.h"

#include "src/l10n/textos.h"
#include "ui/tema/cores_social.h"
#include "ui/tema/tema.h"

#include <QVBoxLayout>

namespace {

struct LinhaTextoConta {
    // Read as Latin-1 and matched exactly, case included; a key must be unique, because a later
    // row would replace an earlier one in the hash.
    const char* chave;
    // The position is the number indice returns: 0 Portuguese, 1 English, 2 Japanese. Swapping two
    // texts shows the wrong language without any error.
    std::array<const char16_t*, 3> textos;
};

// clang-format off
const LinhaTextoConta linhasTextoConta[] = {
    { "conta", { u"Conta", u"Account", u"アカウント" } },
    { "convidado", { u"Convidado", u"Guest", u"ゲスト" } },
    { "jogando_convidado", { u"Jogando como convidado", u"Playing as a guest", u"ゲストでプレイ中" } },
    { "so_neste_aparelho", { u"Progresso salvo só neste aparelho", u"Progress saved on this device only", u"進行状況はこの端末だけに保存" } },
    { "salvo_as", { u"Salvo neste aparelho às {h}", u"Saved on this device at {h}", u"この端末に {h} 保存" } },
    { "vincule_txt", { u"Vincule uma conta para não perder o progresso se trocar de celular.", u"Link an account so you never lose progress when you change phones.", u"アカウントを連携すると、機種変更しても進行状況を失いません。" } },
    { "vincular_conta", { u"Vincular conta", u"Link account", u"アカウント連携" } },
    { "salvar_com", { u"Salvar com {p}", u"Save with {p}", u"{p}で保存" } },
    { "email", { u"E-mail", u"Email", u"メール" } },
    { "ja_tenho_conta", { u"Já tenho conta · Entrar", u"I have an account · Sign in", u"アカウントにログイン" } },
    { "conta_vinculada", { u"Conta vinculada", u"Linked account", u"連携済みアカウント" } },
    { "entra_com", { u"Entra com {p}", u"Signs in with {p}", u"{p}でログイン" } },
    { "trocar_conta", { u"Trocar de conta", u"Switch account", u"アカウント切替" } },
    { "sair", { u"Sair", u"Sign out", u"ログアウト" } },
    { "adicionar_login", { u"Adicionar forma de entrar", u"Add a sign-in method", u"ログイン方法を追加" } },
    { "entrar_titulo", { u"Entrar numa conta", u"Sign in to an account", u"アカウントにログイン" } },
    { "entrar_txt", { u"Você vai ver a conta antes de trocar. Nada se perde sem você confirmar.", u"You will see the account before switching. Nothing is lost unless you confirm.", u"切り替える前にアカウントを確認できます。確認しない限り何も失われません。" } },
    { "entrar_com", { u"Entrar com {p}", u"Sign in with {p}", u"{p}でログイン" } },
    { "senha", { u"Senha", u"Password", u"パスワード" } },
    { "mostrar_senha", { u"Mostrar senha", u"Show password", u"パスワードを表示" } },
    { "ocultar_senha", { u"Ocultar senha", u"Hide password", u"パスワードを隠す" } },
    { "esqueci_senha", { u"Esqueci a senha", u"Forgot password", u"パスワードを忘れた" } },
    { "ver_conta", { u"Ver conta", u"View account", u"アカウントを見る" } },
    { "previa_titulo", { u"Esta conta já existe", u"This account already exists", u"このアカウントは既にあります" } },
    { "neste_aparelho", { u"Neste aparelho", u"On this device", u"この端末" } },
    { "conta_de", { u"Conta {p}", u"{p} account", u"{p}アカウント" } },
    { "nivel", { u"Nível {nivel}", u"Level {nivel}", u"レベル {nivel}" } },
    { "desde", { u"Desde {d}", u"Since {d}", u"{d}から" } },
    { "escolha_txt", { u"Escolha com qual progresso jogar agora. O outro fica guardado.", u"Choose which progress to play now. The other one stays saved.", u"どちらの進行状況で遊ぶか選んでください。もう一方は保存されます。" } },
    { "usar_conta", { u"Jogar com a conta", u"Play with the account", u"アカウントで遊ぶ" } },
    { "ficar_aqui", { u"Ficar com o progresso daqui", u"Keep this device's progress", u"この端末の進行状況を使う" } },
    { "confirmar_troca", { u"Confirmar e entrar", u"Confirm and sign in", u"確認してログイン" } },
    { "convidado_guardado_txt", { u"O progresso de convidado não some: fica guardado e você volta a ele em Perfil › Conta.", u"Your guest progress is not deleted: it stays saved and you can return to it in Profile › Account.", u"ゲストの進行状況は消えません。保存され、プロフィール › アカウントから戻れます。" } },
    { "ficar_dica", { u"Para salvar o progresso daqui, vincule outro login (outro Google, Apple, Facebook ou e-mail).", u"To save this progress, link a different sign-in (another Google, Apple, Facebook or email).", u"この進行状況を保存するには、別のログイン（別のGoogle・Apple・Facebook・メール）を連携してください。" } },
    { "vinculado_ok", { u"Pronto! Seu progresso está salvo na conta {p}.", u"Done! Your progress is saved to your {p} account.", u"完了！進行状況は{p}アカウントに保存されました。" } },
    { "ja_nessa_conta", { u"Você já está nessa conta.", u"You are already in this account.", u"すでにこのアカウントです。" } },
    { "sem_conta", { u"Esse login ainda não tem conta neste jogo. Para criar uma conta nova com ele, saia desta conta primeiro.", u"This sign-in has no account in this game yet. To create a new account with it, sign out first.", u"このログインにはまだアカウントがありません。新しく作るには先にログアウトしてください。" } },
    { "trocou_ok", { u"Bem-vindo de volta, {n}!", u"Welcome back, {n}!", u"おかえりなさい、{n}！" } },
    { "erro_generico", { u"Não deu certo agora. Tente de novo.", u"That did not work. Please try again.", u"うまくいきませんでした。もう一度お試しください。" } },
    { "credenciais_invalidas", { u"E-mail ou senha incorretos.", u"Wrong email or password.", u"メールまたはパスワードが違います。" } },
    { "atualize_app", { u"Atualize o jogo para trocar de conta por aqui.", u"Update the game to switch accounts here.", u"ここでアカウントを切り替えるにはゲームを更新してください。" } },
    { "convidado_guardado", { u"Progresso de convidado guardado", u"Saved guest progress", u"保存されたゲストの進行状況" } },
    { "voltar_convidado", { u"Voltar a ele", u"Return to it", u"戻る" } },
    { "continuar_convidado", { u"Continuar como convidado", u"Continue as guest", u"ゲストで続ける" } },
    { "volta_expirou", { u"Esse progresso de convidado não pode mais ser aberto por aqui.", u"That guest progress can no longer be opened here.", u"このゲストの進行状況はここから開けなくなりました。" } },
    { "volta_indisponivel", { u"Não foi possível guardar o convidado neste aparelho. Tente de novo.", u"Guest progress could not be saved on this device. Try again.", u"ゲストの進行状況を端末に保存できませんでした。もう一度お試しください。" } },
    { "previa_indisponivel", { u"A prévia da conta está indisponível agora. Tente de novo mais tarde.", u"The account preview is unavailable. Try again later.", u"現在アカウントのプレビューを表示できません。後でもう一度お試しください。" } },
    { "sair_convidado_titulo", { u"Sair sem vincular?", u"Sign out without linking?", u"連携せずにログアウト？" } },
    { "sair_convidado_txt", { u"O progresso fica guardado neste aparelho para você continuar depois. Para não perder ao trocar de celular, vincule uma conta.", u"Your progress stays saved on this device so you can continue later. To keep it when changing phones, link an account.", u"進行状況はこの端末に保存され、後で続けられます。機種変更でも失わないようにアカウントを連携しましょう。" } },
    { "vincular_antes", { u"Vincular antes", u"Link first", u"先に連携" } },
    { "sair_mesmo", { u"Sair mesmo assim", u"Sign out anyway", u"このままログアウト" } },
    { "lembrete_titulo", { u"Guarde sua conquista!", u"Keep what you earned!", u"成果を守ろう！" } },
    { "lembrete_txt", { u"Você já chegou longe. Vincule uma conta para não perder nada se trocar de celular.", u"You have come far. Link an account so you lose nothing if you change phones.", u"ここまで進みました。機種変更しても失わないよう、アカウントを連携しましょう。" } },
    { "lembrete_faixa", { u"Salve seu progresso", u"Save your progress", u"進行状況を保存" } },
    { "agora_nao", { u"Agora não", u"Not now", u"今はしない" } },
    { "cancelar", { u"Cancelar", u"Cancel", u"キャンセル" } },
    { "fechar", { u"Fechar", u"Close", u"閉じる" } },
};
// clang-format on

const QHash<QString, TextosTres>& baseTextosConta()
{
    // Filled by the first caller and never changed afterwards, so the reference handed out stays
    // valid; C++ runs this initialiser once even when threads race for it.
    static const QHash<QString, TextosTres> base = [] {
        QHash<QString, TextosTres> h;
        for (const auto& l : linhasTextoConta)
            h.insert(QString::fromLatin1(l.chave), { QString::fromUtf16(l.textos[0]), QString::fromUtf16(l.textos[1]), QString::fromUtf16(l.textos[2]) });
        return h;
    }();
    return base;
}

std::shared_ptr<const TemaConta>& temaPadraoConta()
{
    // The light theme stands in until definirPadroes replaces it, which keeps the default from
    // being null.
    static std::shared_ptr<const TemaConta> t = TemaConta::claro();
    return t;
}

// Keeps a function, not a code, so idiomaPadrao asks for the language anew at each call and
// follows a change made while the program runs.
std::function<QString()>& idiomaPadraoConta()
{
    static std::function<QString()> f = [] { return QStringLiteral("pt"); };
    return f;
}

} // namespace

// An entry replaces the whole triple, not one language: an override filled only for Portuguese
// shows an empty text in English. Changes count from the next lookup, and nothing here tells views
// already on screen.
QHash<QString, TextosTres>& TextosConta::sobreposto()
{
    static QHash<QString, TextosTres> s;
    return s;
}

std::optional<TextosTres> TextosConta::cru(const QString& chave)
{
    if (auto it = sobreposto().constFind(chave); it != sobreposto().constEnd())
        return *it;
    if (auto it = baseTextosConta().constFind(chave); it != baseTextosConta().constEnd())
        return *it;
    return std::nullopt;
}

int TextosConta::indice(const QString& idioma)
{
    // Only the start of the code counts: "pt-BR" and "PT_pt" give 0, "ja-JP" gives 2, "es" gives
    // 1. An empty code also gives 1, English, although idiomaPadrao turns an empty code into "pt".
    const QString c = idioma.toLower();
    if (c.startsWith(QLatin1String("pt")))
        return 0;
    if (c.startsWith(QLatin1String("ja")))
        return 2;
    return 1;
}

QString TextosConta::t(const QString& chave, const QString& idioma, const QList<QPair<QString, QString>>& valores)
{
    const auto textos = cru(chave);
    if (!textos)
        return chave;
    QString r = (*textos)[std::size_t(indice(idioma))];
    // Each pair replaces every occurrence of its placeholder: "salvo_as" in English with h =
    // "10:30" gives "Saved on this device at 10:30". A placeholder without a pair stays in the
    // text, and a pair without a placeholder does nothing. Later pairs also scan the values put in
    // by earlier ones.
    for (const auto& [nome, valor] : valores)
        r.replace(QLatin1Char('{') + nome + QLatin1Char('}'), valor);
    return r;
}

// Counts the distinct keys of the built-in table; overrides add nothing.
int TextosConta::totalBase() { return int(baseTextosConta().size()); }

QString nomeProvedor(const QString& id)
{
    if (id == QLatin1String("google"))
        return QStringLiteral("Google");
    if (id == QLatin1String("apple"))
        return QStringLiteral("Apple");
    if (id == QLatin1String("facebook"))
        return QStringLiteral("Facebook");
    // Three ids share one name; the comparison is exact, so "Email" with a capital falls through
    // and is returned as it came.
    if (id == QLatin1String("email") || id == QLatin1String("senha") || id == QLatin1String("password"))
        return QStringLiteral("E-mail");
    return id;
}

EstiloTexto TemaConta::estilo(double tamanho, std::optional<QColor> cor, int peso) const
{
    EstiloTexto e = corpoEstilo(tamanho, { .altura = 1.25, .cor = cor.value_or(texto), .peso = peso });
    return e;
}

std::shared_ptr<const TemaConta> TemaConta::claro()
{
    const CoresSocial& c = coresSocial();
    // Built once: each call returns the same object, which substituir relies on when it compares
    // themes by pointer. The colours are those of the first call and do not follow a later change
    // of the source colours.
    static const auto t = std::make_shared<const TemaConta>(TemaConta { .fundo = c.contaClaraFundo,
        .borda = c.contaClaraBorda,
        .texto = c.contaClaraTexto,
        .textoSuave = c.contaClaraTextoSuave,
        .destaque = c.contaClaraDestaque,
        .sobreDestaque = paleta().branco,
        .aviso = c.contaClaraAviso,
        .perigo = c.contaClaraPerigo,
        .raio = 12,
        .alturaControle = 44,
        .fonte = std::nullopt });
    return t;
}

std::shared_ptr<const TemaConta> TemaConta::escuro()
{
    const Paleta& p = paleta();
    static const auto t = std::make_shared<const TemaConta>(TemaConta { .fundo = p.superficie,
        .borda = p.linha,
        .texto = p.texto,
        .textoSuave = p.apagado,
        .destaque = p.ciano,
        .sobreDestaque = p.fundo,
        .aviso = p.ouro,
        .perigo = p.erro,
        .raio = 8,
        .alturaControle = 44,
        .fonte = QStringLiteral("Inter") });
    return t;
}

ContaJogoEscopo::ContaJogoEscopo(EscopoConta escopo, QWidget* filho, QWidget* pai)
    : QWidget(pai)
    , escopo_(std::move(escopo))
    , filho_(filho)
{
    // EscopoConta::t dereferences the theme, so a null one is replaced here and in substituir;
    // escopo_ therefore holds a theme from construction on.
    if (!escopo_.tema)
        escopo_.tema = temaPadrao();
    setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout makes this widget its parent, and Qt then deletes it along
    // with the scope. Without a child the wrapper is just empty.
    if (filho_)
        l->addWidget(filho_);
}

void ContaJogoEscopo::substituir(EscopoConta escopo)
{
    // Filled in before the comparison, so passing no theme to a scope that already uses the
    // default is not a change.
    if (!escopo.tema)
        escopo.tema = temaPadrao();
    const bool muda = escopo.tema != escopo_.tema || escopo.idioma != escopo_.idioma;
    // Stored before anything is announced, because a slot of mudou may read escopo() or call de
    // and must get the new values.
    escopo_ = std::move(escopo);
    if (muda) {
        // Covers descendants at every depth, nested scopes included. update() only schedules a
        // repaint, so a view that keeps copies of its texts has to listen to mudou.
        for (QWidget* w : findChildren<QWidget*>())
            w->update();
        emit mudou();
    }
}

EscopoConta ContaJogoEscopo::de(const QWidget* contexto)
{
    // The widget itself is tested first and the nearest scope wins. parentWidget() also crosses
    // window borders, so a dialog with a parent inside a scope finds that scope. The result is a
    // copy that does not follow a later substituir.
    for (const QWidget* w = contexto; w; w = w->parentWidget())
        if (auto* e = qobject_cast<const ContaJogoEscopo*>(w))
            return e->escopo();
    return { temaPadrao(), contexto ? Textos::de(contexto).lingua : idiomaPadrao() };
}

void ContaJogoEscopo::definirPadroes(std::shared_ptr<const TemaConta> tema, std::function<QString()> idioma)
{
    // A null theme or an empty function leaves that default as it was, which lets a host set just
    // one. Existing scopes keep the theme they stored and emit nothing.
    if (tema)
        temaPadraoConta() = std::move(tema);
    if (idioma)
        idiomaPadraoConta() = std::move(idioma);
}

std::shared_ptr<const TemaConta> ContaJogoEscopo::temaPadrao() { return temaPadraoConta(); }

QString ContaJogoEscopo::idiomaPadrao()
{
    const QString i = idiomaPadraoConta() ? idiomaPadraoConta()() : QString();
    return i.isEmpty() ? QStringLiteral("pt") : i;
}

#include "moc_textos_conta.cpp"
