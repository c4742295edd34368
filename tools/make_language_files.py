#!/usr/bin/env python3
"""Writes the language files content/languages/<language>.xml from the table below, and marks the
scenes' texts for translation (tools/localised_texts.py). Run it again after adding a text a
player reads: it lists every key that the table does not translate yet, and fails until it does.

    tools/make_language_files.py [content folder]

The key is the text as the scene or the code has it, in English. Each row gives the translations
in the order of LANGUAGES after English. They are written for players: short enough for the
buttons they stand on (the languages test measures every one at 1280x720 and 2400x1080), the
words a game in that language uses, and Arabic in its base letters, without vowel marks (the
game shapes it when it is shown). "{}" stands for a number the code puts in.
"""
import os
import sys
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import localised_texts  # noqa: E402

# Language number (the stored "language_selected", a place in the manager's list), file, name.
# 0 has no file: a player who never chose reads the scenes' own English.
LANGUAGES = [
    (1, "english", "English"),
    (2, "spanish", "Español"),
    (3, "french", "Français"),
    (4, "german", "Deutsch"),
    (5, "arabic", "العربية"),
    (6, "portuguese", "Português"),
    (7, "russian", "Русский"),
    (8, "turkish", "Türkçe"),
]

# The same in every file: the language panel's buttons, each language under its own name, and the
# pause button's sign.
NAMES = ["ENGLISH", "ESPAÑOL", "FRANÇAIS", "DEUTSCH", "العربية", "PORTUGUÊS", "РУССКИЙ", "TÜRKÇE", "II"]

# English texts that read better than their keys (the radio's lines as they are written down).
ENGLISH = {
    "one men left.": "One man left.",
    "two men left.": "Two men left.",
    "three men left.": "Three men left.",
    "four men left.": "Four men left.",
    "five men left.": "Five men left.",
}

#      key: (Spanish, French, German, Arabic, Portuguese, Russian, Turkish)
TEXTS = {
    # --- the first screen ---
    "ADVERTISING AND YOUR DATA": ("PUBLICIDAD Y TUS DATOS", "LA PUB ET VOS DONNÉES", "WERBUNG UND DEINE DATEN",
                                  "الإعلانات وبياناتك", "ANÚNCIOS E SEUS DADOS", "РЕКЛАМА И ВАШИ ДАННЫЕ",
                                  "REKLAMLAR VE VERİLERİN"),
    "Gunsight shows ads between matches. May the ad networks use data about this device to choose the ads you see? "
    "You can play either way.": (
        "Gunsight muestra anuncios entre partidas. ¿Pueden las redes de anuncios usar datos de este dispositivo para "
        "elegir los que ves? Puedes jugar igual.",
        "Gunsight affiche des pubs entre les parties. Les régies peuvent-elles utiliser les données de cet appareil "
        "pour choisir vos pubs ? Vous jouez dans les deux cas.",
        "Gunsight zeigt Werbung zwischen den Einsätzen. Dürfen Werbenetzwerke Daten dieses Geräts nutzen, um deine "
        "Werbung auszuwählen? Du kannst so oder so spielen.",
        "يعرض Gunsight إعلانات بين المباريات. هل تسمح لشبكات الإعلانات باستخدام بيانات هذا الجهاز لاختيار الإعلانات "
        "التي تراها؟ يمكنك اللعب في الحالتين.",
        "Gunsight mostra anúncios entre as partidas. As redes de anúncios podem usar dados deste aparelho para "
        "escolher o que você vê? Você joga de qualquer jeito.",
        "Gunsight показывает рекламу между боями. Разрешить рекламным сетям подбирать рекламу по данным этого "
        "устройства? Играть можно в любом случае.",
        "Gunsight maçlar arasında reklam gösterir. Reklam ağları, reklamlarını seçmek için bu cihazın verilerini "
        "kullanabilir mi? Her iki durumda da oynarsın."),
    "YES": ("SÍ", "OUI", "JA", "نعم", "SIM", "ДА", "EVET"),
    "NO": ("NO", "NON", "NEIN", "لا", "NÃO", "НЕТ", "HAYIR"),
    "PREPARING THE MISSIONS": ("PREPARANDO LAS MISIONES", "PRÉPARATION DES MISSIONS", "MISSIONEN WERDEN VORBEREITET",
                               "جار تجهيز المهام", "PREPARANDO AS MISSÕES", "ПОДГОТОВКА МИССИЙ",
                               "GÖREVLER HAZIRLANIYOR"),

    # --- the main menu ---
    "PLAY": ("JUGAR", "JOUER", "SPIELEN", "العب", "JOGAR", "ИГРАТЬ", "OYNA"),
    "WEAPONS": ("ARMAS", "ARMES", "WAFFEN", "الأسلحة", "ARMAS", "ОРУЖИЕ", "SİLAHLAR"),
    "STORE": ("TIENDA", "BOUTIQUE", "SHOP", "المتجر", "LOJA", "МАГАЗИН", "MAĞAZA"),
    "SETTINGS": ("AJUSTES", "RÉGLAGES", "OPTIONEN", "الإعدادات", "AJUSTES", "ОПЦИИ", "AYARLAR"),
    "EXIT": ("SALIR", "QUITTER", "BEENDEN", "خروج", "SAIR", "ВЫХОД", "ÇIKIŞ"),
    "Esc: back    mouse: choose": ("Esc: atrás    ratón: elegir", "Échap : retour    souris : choisir",
                                   "Esc: zurück    Maus: wählen", "Esc: رجوع    الفأرة: اختيار",
                                   "Esc: voltar    mouse: escolher", "Esc: назад    мышь: выбор",
                                   "Esc: geri    fare: seç"),
    "NEW GAMES": ("NOVEDADES", "NOUVEAUTÉS", "NEUE SPIELE", "ألعاب جديدة", "NOVOS JOGOS", "НОВЫЕ ИГРЫ",
                  "YENİ OYUNLAR"),
    "TRY RIVER PATROL": ("PRUEBA RIVER PATROL", "ESSAYEZ RIVER PATROL", "RIVER PATROL SPIELEN", "جرب River Patrol",
                         "JOGUE RIVER PATROL", "ИГРАЙ В RIVER PATROL", "DENE: RIVER PATROL"),
    "TRY SNIPER RIDGE": ("PRUEBA SNIPER RIDGE", "ESSAYEZ SNIPER RIDGE", "SNIPER RIDGE SPIELEN", "جرب Sniper Ridge",
                         "JOGUE SNIPER RIDGE", "ИГРАЙ В SNIPER RIDGE", "DENE: SNIPER RIDGE"),
    "TRY TANK COLUMN": ("PRUEBA TANK COLUMN", "ESSAYEZ TANK COLUMN", "TANK COLUMN SPIELEN", "جرب Tank Column",
                        "JOGUE TANK COLUMN", "ИГРАЙ В TANK COLUMN", "DENE: TANK COLUMN"),

    # --- settings and controls ---
    "MUSIC": ("MÚSICA", "MUSIQUE", "MUSIK", "الموسيقى", "MÚSICA", "МУЗЫКА", "MÜZİK"),
    "SOUND": ("SONIDO", "SON", "TON", "الصوت", "SOM", "ЗВУК", "SES"),
    "LOOK SPEED": ("SENSIBILIDAD", "SENSIBILITÉ", "BLICKTEMPO", "سرعة النظر", "SENSIBILIDADE", "ОБЗОР",
                   "BAKIŞ HIZI"),
    "LANGUAGE": ("IDIOMA", "LANGUE", "SPRACHE", "اللغة", "IDIOMA", "ЯЗЫК", "DİL"),
    "CONTROLS": ("CONTROLES", "COMMANDES", "STEUERUNG", "التحكم", "CONTROLES", "УПРАВЛЕНИЕ", "KONTROLLER"),
    "PRIVACY": ("PRIVACIDAD", "VIE PRIVÉE", "DATENSCHUTZ", "الخصوصية", "PRIVACIDADE", "ПРИВАТНОСТЬ", "GİZLİLİK"),
    "BACK": ("ATRÁS", "RETOUR", "ZURÜCK", "رجوع", "VOLTAR", "НАЗАД", "GERİ"),
    "BACK  [Esc]": ("ATRÁS  [Esc]", "RETOUR  [Échap]", "ZURÜCK  [Esc]", "رجوع  [Esc]", "VOLTAR  [Esc]",
                    "НАЗАД  [Esc]", "GERİ  [Esc]"),
    "Click a key, then press the key you want. Esc cancels.": (
        "Haz clic en una tecla y pulsa la que quieras. Esc cancela.",
        "Cliquez sur une touche, puis appuyez sur la nouvelle. Échap annule.",
        "Klicke auf eine Taste und drücke dann die neue. Esc bricht ab.",
        "انقر على مفتاح ثم اضغط المفتاح الذي تريده. Esc للإلغاء.",
        "Clique numa tecla e aperte a que quiser. Esc cancela.",
        "Нажмите на клавишу, затем нужную клавишу. Esc — отмена.",
        "Bir tuşa tıkla, sonra istediğin tuşa bas. Esc iptal eder."),
    "press a key": ("pulsa una tecla", "appuyez sur une touche", "Taste drücken", "اضغط مفتاحا", "aperte uma tecla",
                    "нажмите клавишу", "bir tuşa bas"),
    "INVERT LOOK: OFF": ("INVERTIR VISTA: NO", "VISÉE INVERSÉE : NON", "INVERTIERT: AUS", "عكس النظر: لا",
                         "INVERTER OLHAR: NÃO", "ИНВЕРСИЯ: ВЫКЛ", "TERS BAKIŞ: KAPALI"),
    "INVERT LOOK: ON": ("INVERTIR VISTA: SÍ", "VISÉE INVERSÉE : OUI", "INVERTIERT: AN", "عكس النظر: نعم",
                        "INVERTER OLHAR: SIM", "ИНВЕРСИЯ: ВКЛ", "TERS BAKIŞ: AÇIK"),
    "VSYNC: ON": ("VSYNC: SÍ", "VSYNC : OUI", "VSYNC: AN", "VSYNC: نعم", "VSYNC: SIM", "VSYNC: ВКЛ", "VSYNC: AÇIK"),
    "VSYNC: OFF": ("VSYNC: NO", "VSYNC : NON", "VSYNC: AUS", "VSYNC: لا", "VSYNC: NÃO", "VSYNC: ВЫКЛ",
                   "VSYNC: KAPALI"),
    "FPS CAP: OFF": ("LÍMITE FPS: NO", "LIMITE FPS : NON", "FPS-LIMIT: AUS", "حد الإطارات: لا", "LIMITE FPS: NÃO",
                     "ЛИМИТ FPS: ВЫКЛ", "FPS SINIRI: KAPALI"),
    "FPS CAP: {}": ("LÍMITE FPS: {}", "LIMITE FPS : {}", "FPS-LIMIT: {}", "حد الإطارات: {}", "LIMITE FPS: {}",
                    "ЛИМИТ FPS: {}", "FPS SINIRI: {}"),
    "QUALITY": ("CALIDAD", "QUALITÉ", "GRAFIK", "الجودة", "QUALIDADE", "КАЧЕСТВО", "KALİTE"),
    # the weapon selection
    "BOLT RIFLE": ("RIFLE DE CERROJO", "FUSIL À VERROU", "REPETIERGEWEHR", "بندقية ترباس", "RIFLE DE FERROLHO",
                   "ЗАТВОРНАЯ ВИНТОВКА", "SÜRGÜLÜ TÜFEK"),
    "SEMI-AUTO RIFLE": ("SEMIAUTOMÁTICO", "FUSIL SEMI-AUTO", "HALBAUTOMATIK", "بندقية نصف آلية", "SEMIAUTOMÁTICO",
                        "ПОЛУАВТОМАТ", "YARI OTOMATİK"),
    "MACHINE GUN": ("AMETRALLADORA", "MITRAILLEUSE", "MASCHINENGEWEHR", "رشاش", "METRALHADORA", "ПУЛЕМЁТ",
                    "MAKİNELİ TÜFEK"),
    "BUY": ("COMPRAR", "ACHETER", "KAUFEN", "شراء", "COMPRAR", "КУПИТЬ", "SATIN AL"),
    "EQUIP": ("EQUIPAR", "ÉQUIPER", "AUSRÜSTEN", "تجهيز", "EQUIPAR", "ВЗЯТЬ", "KUŞAN"),
    "EQUIPPED": ("EQUIPADA", "ÉQUIPÉE", "AUSGERÜSTET", "مجهز", "EQUIPADA", "ВЫБРАНО", "KUŞANILDI"),
    "DAMAGE": ("DAÑO", "DÉGÂTS", "SCHADEN", "الضرر", "DANO", "УРОН", "HASAR"),
    "CLIP SIZE": ("CARGADOR", "CHARGEUR", "MAGAZIN", "سعة المخزن", "PENTE", "МАГАЗИН", "ŞARJÖR"),
    "STABILITY": ("CONTROL", "STABILITÉ", "STABILITÄT", "الثبات", "CONTROLE", "КОНТРОЛЬ", "DENGE"),
    "WEAPON 1 OF 3": ("ARMA 1 DE 3", "ARME 1 SUR 3", "WAFFE 1 VON 3", "السلاح 1 من 3", "ARMA 1 DE 3",
                      "ОРУЖИЕ 1 ИЗ 3", "SİLAH 1 / 3"),
    "WEAPON 2 OF 3": ("ARMA 2 DE 3", "ARME 2 SUR 3", "WAFFE 2 VON 3", "السلاح 2 من 3", "ARMA 2 DE 3",
                      "ОРУЖИЕ 2 ИЗ 3", "SİLAH 2 / 3"),
    "WEAPON 3 OF 3": ("ARMA 3 DE 3", "ARME 3 SUR 3", "WAFFE 3 VON 3", "السلاح 3 من 3", "ARMA 3 DE 3",
                      "ОРУЖИЕ 3 ИЗ 3", "SİLAH 3 / 3"),
    # written by the weapon selection's code once a part is at its last step
    "UPGRADED": ("MEJORADO", "AMÉLIORÉ", "AUSGEBAUT", "مطور", "MELHORADO", "УЛУЧШЕНО", "GELİŞTİRİLDİ"),
    # the quality levels, named in code
    "LOW": ("BAJA", "BASSE", "NIEDRIG", "منخفضة", "BAIXA", "НИЗКОЕ", "DÜŞÜK"),
    "MEDIUM": ("MEDIA", "MOYENNE", "MITTEL", "متوسطة", "MÉDIA", "СРЕДНЕЕ", "ORTA"),
    "HIGH": ("ALTA", "HAUTE", "HOCH", "عالية", "ALTA", "ВЫСОКОЕ", "YÜKSEK"),
    # the keys' names in the controls panel
    "Fire": ("Disparar", "Tirer", "Feuern", "إطلاق النار", "Atirar", "Огонь", "Ateş"),
    "Zoom": ("Zoom", "Zoom", "Zoom", "تقريب", "Zoom", "Прицел", "Yakınlaştır"),
    "Reload": ("Recargar", "Recharger", "Nachladen", "إعادة التلقيم", "Recarregar", "Перезарядка", "Şarjör"),
    "Switch weapon": ("Cambiar arma", "Changer d'arme", "Waffe wechseln", "تبديل السلاح", "Trocar arma",
                      "Сменить оружие", "Silah değiştir"),
    "Medic kit": ("Botiquín", "Trousse de soins", "Medikit", "حقيبة الإسعاف", "Kit médico", "Аптечка",
                  "İlk yardım"),
    "Air strike": ("Ataque aéreo", "Frappe aérienne", "Luftschlag", "غارة جوية", "Ataque aéreo", "Авиаудар",
                   "Hava saldırısı"),
    "Pause": ("Pausa", "Pause", "Pause", "إيقاف مؤقت", "Pausa", "Пауза", "Duraklat"),
    "Rocket pod fire": ("Lanzar cohetes", "Tirer les roquettes", "Raketen feuern", "إطلاق الصواريخ",
                        "Lançar foguetes", "Пуск ракет", "Roket ateşle"),
    "Rocket pod switch": ("Cambiar cohetes", "Changer de roquettes", "Raketen wechseln", "تبديل الصواريخ",
                          "Trocar foguetes", "Смена ракет", "Roket değiştir"),
    "Fullscreen": ("Pantalla completa", "Plein écran", "Vollbild", "ملء الشاشة", "Tela cheia", "Полный экран",
                   "Tam ekran"),
    "Frame rate": ("Fotogramas", "Images par seconde", "Bildrate", "معدل الإطارات", "Quadros por segundo",
                   "Частота кадров", "Kare hızı"),
    "Screenshot": ("Captura", "Capture d'écran", "Bildschirmfoto", "لقطة شاشة", "Captura de tela", "Снимок экрана",
                   "Ekran görüntüsü"),

    # --- missions and levels ---
    "CHOOSE A MISSION": ("ELIGE UNA MISIÓN", "CHOISISSEZ UNE MISSION", "WÄHLE EINE MISSION", "اختر مهمة",
                         "ESCOLHA UMA MISSÃO", "ВЫБЕРИТЕ МИССИЮ", "BİR GÖREV SEÇ"),
    "CHOOSE A LEVEL": ("ELIGE UN NIVEL", "CHOISISSEZ UN NIVEAU", "WÄHLE EIN LEVEL", "اختر مرحلة", "ESCOLHA UMA FASE",
                       "ВЫБЕРИТЕ УРОВЕНЬ", "BİR BÖLÜM SEÇ"),
    "MISSION 1": ("MISIÓN 1", "MISSION 1", "MISSION 1", "المهمة 1", "MISSÃO 1", "МИССИЯ 1", "GÖREV 1"),
    "MISSION 2": ("MISIÓN 2", "MISSION 2", "MISSION 2", "المهمة 2", "MISSÃO 2", "МИССИЯ 2", "GÖREV 2"),
    "MISSION 3": ("MISIÓN 3", "MISSION 3", "MISSION 3", "المهمة 3", "MISSÃO 3", "МИССИЯ 3", "GÖREV 3"),
    "RIVER DELTA": ("DELTA DEL RÍO", "DELTA DU FLEUVE", "FLUSSDELTA", "دلتا النهر", "DELTA DO RIO", "ДЕЛЬТА РЕКИ",
                    "NEHİR DELTASI"),
    "DESERT OUTPOSTS": ("BASES DEL DESIERTO", "POSTES DU DÉSERT", "WÜSTENPOSTEN", "مواقع الصحراء", "BASES DO DESERTO",
                        "ЗАСТАВЫ В ПУСТЫНЕ", "ÇÖL KARAKOLLARI"),
    "COASTAL VILLAGES": ("PUEBLOS COSTEROS", "VILLAGES CÔTIERS", "KÜSTENDÖRFER", "قرى الساحل", "VILAS DO LITORAL",
                         "ПРИБРЕЖНЫЕ СЁЛА", "KIYI KÖYLERİ"),
    "LEVELS 1 - 30": ("NIVELES 1 - 30", "NIVEAUX 1 - 30", "LEVEL 1 - 30", "المراحل 1 - 30", "FASES 1 - 30",
                      "УРОВНИ 1 - 30", "BÖLÜM 1 - 30"),
    "LEVELS 31 - 60": ("NIVELES 31 - 60", "NIVEAUX 31 - 60", "LEVEL 31 - 60", "المراحل 31 - 60", "FASES 31 - 60",
                       "УРОВНИ 31 - 60", "BÖLÜM 31 - 60"),
    "LEVELS 61 - 90": ("NIVELES 61 - 90", "NIVEAUX 61 - 90", "LEVEL 61 - 90", "المراحل 61 - 90", "FASES 61 - 90",
                       "УРОВНИ 61 - 90", "BÖLÜM 61 - 90"),
    "OPEN": ("ABRIR", "OUVRIR", "ÖFFNEN", "افتح", "ABRIR", "ОТКРЫТЬ", "AÇ"),
    "LOCKED": ("BLOQUEADO", "FERMÉ", "GESPERRT", "مقفلة", "BLOQUEADO", "ЗАКРЫТО", "KİLİTLİ"),
    "Win every level of mission 0": ("Gana todos los niveles de la misión 0", "Gagnez tous les niveaux de la mission 0",
                                     "Gewinne jedes Level von Mission 0", "اربح كل مراحل المهمة 0",
                                     "Vença todas as fases da missão 0", "Пройдите все уровни миссии 0",
                                     "Görev 0'daki tüm bölümleri kazan"),
    "Win every level of mission 1": ("Gana todos los niveles de la misión 1", "Gagnez tous les niveaux de la mission 1",
                                     "Gewinne jedes Level von Mission 1", "اربح كل مراحل المهمة 1",
                                     "Vença todas as fases da missão 1", "Пройдите все уровни миссии 1",
                                     "Görev 1'deki tüm bölümleri kazan"),
    "Win every level of mission 2": ("Gana todos los niveles de la misión 2", "Gagnez tous les niveaux de la mission 2",
                                     "Gewinne jedes Level von Mission 2", "اربح كل مراحل المهمة 2",
                                     "Vença todas as fases da missão 2", "Пройдите все уровни миссии 2",
                                     "Görev 2'deki tüm bölümleri kazan"),
    "LEVEL": ("NIVEL", "NIVEAU", "LEVEL", "المرحلة", "FASE", "УРОВЕНЬ", "BÖLÜM"),
    "MISSIONS  [Esc]": ("MISIONES  [Esc]", "MISSIONS  [Échap]", "MISSIONEN  [Esc]", "المهام  [Esc]",
                        "MISSÕES  [Esc]", "МИССИИ  [Esc]", "GÖREVLER  [Esc]"),
    "WEAPON": ("ARMA", "ARME", "WAFFE", "السلاح", "ARMA", "ОРУЖИЕ", "SİLAH"),
    "YOUR RIFLE IS READY": ("TU RIFLE ESTÁ LISTO", "VOTRE FUSIL EST PRÊT", "DEIN GEWEHR IST BEREIT", "بندقيتك جاهزة",
                            "SEU FUZIL ESTÁ PRONTO", "ВИНТОВКА ГОТОВА", "TÜFEĞİN HAZIR"),

    # --- rating and sharing ---
    "DO YOU LIKE THE GAME?": ("¿TE GUSTA EL JUEGO?", "LE JEU VOUS PLAÎT ?", "GEFÄLLT DIR DAS SPIEL?",
                              "هل تعجبك اللعبة؟", "GOSTA DO JOGO?", "ВАМ НРАВИТСЯ ИГРА?", "OYUNU SEVDİN Mİ?"),
    "THANK YOU!": ("¡GRACIAS!", "MERCI !", "DANKE!", "شكرا!", "OBRIGADO!", "СПАСИБО!", "TEŞEKKÜRLER!"),
    "A rating helps the game find new players.": (
        "Tu valoración ayuda al juego a llegar a más jugadores.", "Une note aide le jeu à trouver des joueurs.",
        "Eine Bewertung hilft dem Spiel, neue Spieler zu finden.", "تقييمك يساعد اللعبة على الوصول إلى لاعبين جدد.",
        "Sua nota ajuda o jogo a achar novos jogadores.", "Оценка помогает игре найти новых игроков.",
        "Puanın, oyunun yeni oyunculara ulaşmasına yardım eder."),
    "RATE": ("VALORAR", "NOTER", "BEWERTE", "قيم", "AVALIAR", "ОЦЕНИТЬ", "PUANLA"),
    "LATER": ("LUEGO", "PLUS TARD", "SPÄTER", "لاحقا", "DEPOIS", "ПОЗЖЕ", "SONRA"),
    "QUIT": ("SALIR", "QUITTER", "BEENDEN", "خروج", "SAIR", "ВЫЙТИ", "ÇIK"),
    "SHARE GUNSIGHT": ("COMPARTE GUNSIGHT", "PARTAGEZ GUNSIGHT", "GUNSIGHT TEILEN", "شارك Gunsight",
                       "COMPARTILHE GUNSIGHT", "ПОДЕЛИТЕСЬ GUNSIGHT", "GUNSIGHT'I PAYLAŞ"),
    "SHARE": ("COMPARTIR", "PARTAGER", "TEILEN", "مشاركة", "ENVIAR", "ОТПРАВИТЬ", "PAYLAŞ"),
    "CLOSE": ("CERRAR", "FERMER", "SCHLIESSEN", "إغلاق", "FECHAR", "ЗАКРЫТЬ", "KAPAT"),

    # --- the loading panels and their tips ---
    "LOADING": ("CARGANDO", "CHARGEMENT", "LADEN", "جار التحميل", "CARREGANDO", "ЗАГРУЗКА", "YÜKLENİYOR"),
    "DONE": ("LISTO", "PRÊT", "FERTIG", "تم", "PRONTO", "ГОТОВО", "TAMAM"),
    "A head shot fells a soldier at once and counts on the result panel.": (
        "Un tiro a la cabeza abate al soldado al instante y cuenta en el resultado.",
        "Un tir à la tête abat un soldat sur le coup et compte dans le bilan.",
        "Ein Kopfschuss fällt einen Soldaten sofort und zählt in der Auswertung.",
        "الطلقة في الرأس تسقط الجندي فورا وتحتسب في النتيجة.",
        "Um tiro na cabeça derruba o soldado na hora e conta no resultado.",
        "Выстрел в голову сразу валит солдата и идёт в итог боя.",
        "Kafadan vuruş askeri anında düşürür ve sonuçta sayılır."),
    "A medic kit (H) tops your health up in the middle of a fight.": (
        "Un botiquín (H) te cura en plena batalla.",
        "Une trousse de soins (H) vous soigne en plein combat.",
        "Ein Medikit (H) heilt dich mitten im Gefecht.",
        "حقيبة الإسعاف (H) تعيد صحتك وسط القتال.",
        "Um kit médico (H) recupera sua vida no meio da luta.",
        "Аптечка (H) восстанавливает здоровье прямо в бою.",
        "İlk yardım çantası (H) çatışmanın ortasında sağlığını doldurur."),
    "An air strike (B) clears a crowd the rifle cannot reach in time.": (
        "Un ataque aéreo (B) barre a un grupo que el rifle no alcanza a tiempo.",
        "Une frappe aérienne (B) balaie un groupe que le fusil n'aurait pas le temps d'abattre.",
        "Ein Luftschlag (B) räumt eine Gruppe ab, die das Gewehr nicht rechtzeitig schafft.",
        "الغارة الجوية (B) تزيل حشدا لا تلحقه البندقية في الوقت المناسب.",
        "Um ataque aéreo (B) limpa um grupo que o fuzil não alcança a tempo.",
        "Авиаудар (B) накрывает толпу, с которой винтовка не успеет справиться.",
        "Hava saldırısı (B), tüfeğin zamanında yetişemeyeceği kalabalığı temizler."),
    "Coins from every win buy weapons, upgrades and supplies in the store.": (
        "Las monedas de cada victoria compran armas, mejoras y suministros en la tienda.",
        "Les pièces de chaque victoire achètent armes, améliorations et fournitures à la boutique.",
        "Münzen aus jedem Sieg kaufen im Shop Waffen, Upgrades und Vorräte.",
        "عملات كل فوز تشتري الأسلحة والتحسينات والمؤن من المتجر.",
        "As moedas de cada vitória compram armas, melhorias e suprimentos na loja.",
        "Монеты за победы тратятся в магазине на оружие, улучшения и припасы.",
        "Her zaferin altınıyla mağazadan silah, geliştirme ve malzeme alırsın."),
    "Rockets are the answer to humvees, tanks and boats.": (
        "Los cohetes son la respuesta a humvees, tanques y lanchas.",
        "Les roquettes sont la réponse aux humvees, aux chars et aux bateaux.",
        "Raketen sind die Antwort auf Humvees, Panzer und Boote.",
        "الصواريخ هي الرد على العربات والدبابات والقوارب.",
        "Foguetes são a resposta para humvees, tanques e barcos.",
        "Ракеты — ответ на хамви, танки и катера.",
        "Humvee, tank ve botlara karşı cevap roketlerdir."),
    "Shoot the red barrels: their blast takes the soldiers around them.": (
        "Dispara a los barriles rojos: su explosión alcanza a los soldados cercanos.",
        "Tirez sur les barils rouges : l'explosion emporte les soldats autour.",
        "Schieß auf die roten Fässer: Die Explosion erwischt die Soldaten daneben.",
        "أطلق النار على البراميل الحمراء: انفجارها يصيب الجنود من حولها.",
        "Atire nos barris vermelhos: a explosão pega os soldados em volta.",
        "Стреляйте по красным бочкам: взрыв накроет солдат рядом.",
        "Kırmızı varilleri vur: patlama etraftaki askerleri de alır."),
    "The last soldier of a level falls to the golden bullet.": (
        "El último soldado de cada nivel cae con la bala dorada.",
        "Le dernier soldat d'un niveau tombe sous la balle dorée.",
        "Der letzte Soldat eines Levels fällt durch die goldene Kugel.",
        "آخر جندي في كل مرحلة يسقط بالرصاصة الذهبية.",
        "O último soldado da fase cai com a bala dourada.",
        "Последний солдат уровня падает от золотой пули.",
        "Bölümün son askeri altın kurşunla düşer."),
    "Zoom in on far targets: the sight steadies as the stability upgrade grows.": (
        "Usa el zoom con blancos lejanos: la mira se calma con la mejora de estabilidad.",
        "Zoomez sur les cibles lointaines : la visée se stabilise avec l'amélioration de stabilité.",
        "Zoome auf ferne Ziele: Mit dem Stabilitäts-Upgrade wird das Visier ruhiger.",
        "قرب المنظار على الأهداف البعيدة: يثبت كلما زاد تحسين الثبات.",
        "Use o zoom em alvos distantes: a mira firma com a melhoria de estabilidade.",
        "Приближайте дальние цели: прицел тем ровнее, чем выше стабильность.",
        "Uzak hedeflere yakınlaş: denge geliştirmesi arttıkça nişangah sabitlenir."),
    "Stock up on medic kits and air strikes in the store.": (
        "Hazte con botiquines y ataques aéreos en la tienda.",
        "Faites le plein de soins et de frappes aériennes à la boutique.",
        "Deck dich im Shop mit Medikits und Luftschlägen ein.",
        "تزود بحقائب الإسعاف والغارات الجوية من المتجر.",
        "Abasteça-se de kits médicos e ataques aéreos na loja.",
        "Запаситесь аптечками и авиаударами в магазине.",
        "Mağazadan ilk yardım ve hava saldırısı al."),

    # --- the match's HUD ---
    "FIRE": ("FUEGO", "TIR", "FEUER", "إطلاق", "FOGO", "ОГОНЬ", "ATEŞ"),
    "ZOOM": ("ZOOM", "ZOOM", "ZOOM", "تقريب", "ZOOM", "ПРИЦЕЛ", "ZOOM"),
    "RELOAD": ("RECARGA", "CHARGER", "LADEN", "تلقيم", "RECARGA", "ЗАРЯД", "DOLDUR"),
    "ROCKET": ("COHETE", "ROQUETTE", "RAKETE", "صاروخ", "FOGUETE", "РАКЕТА", "ROKET"),
    "MEDIC": ("CURAR", "SOINS", "HEILEN", "إسعاف", "CURAR", "АПТЕЧКА", "SAĞLIK"),
    "AIR STRIKE": ("ATAQUE AÉREO", "FRAPPE", "LUFTSCHLAG", "غارة جوية", "ATAQUE AÉREO", "АВИАУДАР", "HAVA SALDIRISI"),
    "START": ("EMPEZAR", "JOUER", "START", "ابدأ", "COMEÇAR", "НАЧАТЬ", "BAŞLA"),
    "KILLS": ("BAJAS", "ÉLIMINÉS", "GETÖTET", "القتلى", "ABATES", "УБИТО", "LEŞ"),
    "HEAD SHOT": ("A LA CABEZA", "TIR À LA TÊTE", "KOPFSCHUSS", "في الرأس", "NA CABEÇA", "В ГОЛОВУ", "KAFADAN"),
    "PAUSED": ("PAUSA", "PAUSE", "PAUSE", "إيقاف مؤقت", "PAUSA", "ПАУЗА", "DURAKLATILDI"),
    "RESUME": ("SEGUIR", "REPRENDRE", "WEITER", "استئناف", "CONTINUAR", "ДАЛЬШЕ", "DEVAM"),
    "OUT OF ROCKETS": ("SIN COHETES", "PLUS DE ROQUETTES", "KEINE RAKETEN", "نفدت الصواريخ", "SEM FOGUETES",
                       "НЕТ РАКЕТ", "ROKET KALMADI"),

    # --- the first match's guide ---
    "LOOK AROUND": ("MIRA ALREDEDOR", "REGARDEZ AUTOUR", "SIEH DICH UM", "انظر حولك", "OLHE EM VOLTA", "ОСМОТРИСЬ",
                    "ETRAFINA BAK"),
    "Drag across the screen to turn the view": ("Arrastra por la pantalla para girar la vista",
                                                "Glissez sur l'écran pour tourner la vue",
                                                "Wische über den Bildschirm, um die Sicht zu drehen",
                                                "اسحب على الشاشة لتدير المنظر", "Arraste na tela para girar a visão",
                                                "Проведите по экрану, чтобы повернуть обзор",
                                                "Görüşü çevirmek için ekranda sürükle"),
    "ZOOM IN": ("ACERCA LA MIRA", "ZOOMEZ", "HERANZOOMEN", "قرب المنظار", "APROXIME", "ПРИБЛИЗЬ", "YAKINLAŞTIR"),
    "Tap ZOOM to look through the sight": ("Toca ZOOM para mirar por la mira", "Touchez ZOOM pour viser à la lunette",
                                           "Tippe auf ZOOM, um durchs Visier zu sehen", "اضغط تقريب لتنظر عبر المنظار",
                                           "Toque em ZOOM para olhar pela mira", "Нажмите ПРИЦЕЛ, чтобы смотреть в прицел",
                                           "Dürbünden bakmak için ZOOM'a dokun"),
    "SHOOT": ("¡DISPARA!", "TIREZ", "SCHIESS", "أطلق النار", "ATIRE", "СТРЕЛЯЙ", "ATEŞ ET"),
    "Put the sight on a soldier and hold FIRE": ("Pon la mira sobre un soldado y mantén FUEGO",
                                                 "Visez un soldat et maintenez TIR",
                                                 "Ziele auf einen Soldaten und halte FEUER",
                                                 "ضع المنظار على جندي واضغط مطولا على إطلاق",
                                                 "Mire num soldado e segure FOGO",
                                                 "Наведите прицел на солдата и держите ОГОНЬ",
                                                 "Nişangahı bir askere getir ve ATEŞ'e basılı tut"),
    "SKIP TUTORIAL": ("SALTAR TUTORIAL", "PASSER LE TUTO", "ÜBERSPRINGEN", "تخطي الشرح", "PULAR TUTORIAL",
                      "ПРОПУСТИТЬ", "EĞİTİMİ GEÇ"),

    # --- rating, sharing and the rewarded video in the match ---
    "RATE US": ("VALÓRANOS", "NOTEZ-NOUS", "BEWERTE UNS", "قيمنا", "AVALIE-NOS", "ОЦЕНИТЕ НАС", "BİZİ PUANLA"),
    "MORE GAMES": ("MÁS JUEGOS", "PLUS DE JEUX", "MEHR SPIELE", "ألعاب أخرى", "MAIS JOGOS", "ДРУГИЕ ИГРЫ",
                   "DAHA FAZLA OYUN"),
    "SHARE  +100": ("COMPARTIR  +100", "PARTAGER  +100", "TEILEN  +100", "شارك  +100", "ENVIAR  +100",
                    "ОТПРАВИТЬ  +100", "PAYLAŞ  +100"),
    "THANKS FOR SHARING": ("¡GRACIAS!", "MERCI DU PARTAGE", "DANKE FÜRS TEILEN", "شكرا للمشاركة",
                           "OBRIGADO POR ENVIAR", "СПАСИБО ЗА РЕПОСТ", "TEŞEKKÜRLER!"),
    "+100 COINS": ("+100 MONEDAS", "+100 PIÈCES", "+100 MÜNZEN", "+100 عملة", "+100 MOEDAS", "+100 МОНЕТ",
                   "+100 ALTIN"),
    "VIDEO: COINS x2": ("VÍDEO: MONEDAS x2", "VIDÉO : PIÈCES x2", "VIDEO: MÜNZEN x2", "فيديو: عملات x2",
                        "VÍDEO: MOEDAS x2", "ВИДЕО: МОНЕТЫ x2", "VİDEO: ALTIN x2"),
    "COINS DOUBLED": ("¡MONEDAS DOBLES!", "PIÈCES DOUBLÉES", "MÜNZEN VERDOPPELT", "تضاعفت العملات",
                      "MOEDAS EM DOBRO", "МОНЕТЫ УДВОЕНЫ", "ALTIN İKİ KATI"),

    # --- the result panels ---
    "MISSION ACCOMPLISHED": ("MISIÓN CUMPLIDA", "MISSION ACCOMPLIE", "MISSION ERFÜLLT", "تمت المهمة",
                             "MISSÃO CUMPRIDA", "МИССИЯ ВЫПОЛНЕНА", "GÖREV TAMAMLANDI"),
    "MISSION FAILED": ("MISIÓN FALLIDA", "MISSION ÉCHOUÉE", "MISSION VERLOREN", "فشلت المهمة", "MISSÃO FALHOU",
                       "МИССИЯ ПРОВАЛЕНА", "GÖREV BAŞARISIZ"),
    "HEAD SHOTS": ("A LA CABEZA", "TIRS À LA TÊTE", "KOPFSCHÜSSE", "طلقات في الرأس", "NA CABEÇA", "В ГОЛОВУ",
                   "KAFADAN"),
    "COINS": ("MONEDAS", "PIÈCES", "MÜNZEN", "العملات", "MOEDAS", "МОНЕТЫ", "ALTIN"),
    "NEXT": ("SIGUIENTE", "SUIVANT", "WEITER", "التالي", "PRÓXIMA", "ДАЛЕЕ", "SONRAKİ"),
    "RESTART": ("REPETIR", "REJOUER", "NOCHMAL", "إعادة", "REPETIR", "ЗАНОВО", "TEKRAR"),
    "HOME": ("MENÚ", "MENU", "MENÜ", "الرئيسية", "MENU", "МЕНЮ", "MENÜ"),

    # --- the store ---
    "AIR STRIKES": ("BOMBARDEOS", "RAIDS AÉRIENS", "LUFTSCHLÄGE", "غارات جوية", "BOMBARDEIOS",
                    "АВИАУДАРЫ", "HAVA SALDIRISI"),
    "MEDIC KITS": ("BOTIQUINES", "KITS DE SOINS", "MEDIKITS", "حقائب إسعاف", "KITS MÉDICOS", "АПТЕЧКИ",
                   "İLK YARDIM"),
    "ROCKETS": ("COHETES", "ROQUETTES", "RAKETEN", "صواريخ", "FOGUETES", "РАКЕТЫ", "ROKETLER"),
    "NOT ENOUGH COINS": ("FALTAN MONEDAS", "PAS ASSEZ DE PIÈCES", "ZU WENIG MÜNZEN", "العملات لا تكفي",
                         "MOEDAS INSUFICIENTES", "МАЛО МОНЕТ", "YETERSİZ ALTIN"),
    "Win matches to earn more.": ("Gana partidas para conseguir más.", "Gagnez des parties pour en avoir plus.",
                                  "Gewinne Einsätze, um mehr zu verdienen.", "اربح المباريات لتكسب المزيد.",
                                  "Vença partidas para ganhar mais.", "Побеждайте, чтобы заработать больше.",
                                  "Daha fazlası için maç kazan."),
    "OK": ("VALE", "OK", "OK", "حسنا", "OK", "ОК", "TAMAM"),

    # --- our own ads ---
    "AD": ("ANUNCIO", "PUB", "ANZEIGE", "إعلان", "ANÚNCIO", "РЕКЛАМА", "REKLAM"),
    "AD  i": ("ANUNCIO  i", "PUB  i", "ANZEIGE  i", "إعلان  i", "ANÚNCIO  i", "РЕКЛАМА  i", "REKLAM  i"),
    "PLAY NOW": ("JUEGA YA", "JOUER", "JETZT SPIELEN", "العب الآن", "JOGUE JÁ", "ИГРАТЬ", "HEMEN OYNA"),

    # --- the radio's subtitles ---
    "Kill them all!": ("¡Acabad con todos!", "Éliminez-les tous !", "Macht sie alle fertig!", "اقضوا عليهم جميعا!",
                       "Acabem com todos!", "Уничтожить всех!", "Hepsini öldürün!"),
    "Kill 'em all!": ("¡A por todos!", "Tuez-les tous !", "Erledigt sie alle!", "اقتلوهم جميعا!", "Mate todos!",
                      "Всех в расход!", "Hepsini indirin!"),
    "Mission accomplished.": ("Misión cumplida.", "Mission accomplie.", "Mission erfüllt.", "تمت المهمة.",
                              "Missão cumprida.", "Миссия выполнена.", "Görev tamamlandı."),
    "Good work, soldier. The area is secured.": ("Buen trabajo, soldado. La zona está asegurada.",
                                                 "Beau travail, soldat. La zone est sécurisée.",
                                                 "Gute Arbeit, Soldat. Das Gebiet ist gesichert.",
                                                 "عمل جيد أيها الجندي. المنطقة آمنة.",
                                                 "Bom trabalho, soldado. A área está segura.",
                                                 "Отличная работа, солдат. Район зачищен.",
                                                 "İyi iş, asker. Bölge güvende."),
    "Mission failed.": ("Misión fallida.", "Mission échouée.", "Mission gescheitert.", "فشلت المهمة.",
                        "A missão falhou.", "Миссия провалена.", "Görev başarısız."),
    "We lost them. Pull back.": ("Los perdimos. ¡Retirada!", "On les a perdus. Repli.",
                                 "Wir haben sie verloren. Rückzug.", "فقدناهم. انسحبوا.", "Nós os perdemos. Recuar.",
                                 "Мы их упустили. Отходим.", "Onları kaybettik. Geri çekilin."),
    "You are spotted!": ("¡Te han visto!", "Vous êtes repéré !", "Du wurdest entdeckt!", "لقد كشفوك!",
                         "Você foi visto!", "Тебя заметили!", "Fark edildin!"),
    "Enemy spotted!": ("¡Enemigo a la vista!", "Ennemi repéré !", "Feind gesichtet!", "رصدنا العدو!",
                       "Inimigo à vista!", "Враг замечен!", "Düşman görüldü!"),
    "Enemy down.": ("Enemigo abatido.", "Ennemi à terre.", "Feind ausgeschaltet.", "سقط العدو.", "Inimigo abatido.",
                    "Враг уничтожен.", "Düşman düştü."),
    "Head shot!": ("¡Tiro a la cabeza!", "Tir à la tête !", "Kopfschuss!", "طلقة في الرأس!", "Tiro na cabeça!",
                   "В голову!", "Kafadan vuruş!"),
    "One shot, one kill.": ("Un disparo, una baja.", "Une balle, un mort.", "Ein Schuss, ein Treffer.",
                            "طلقة واحدة، قتيل واحد.", "Um tiro, uma baixa.", "Один выстрел — один труп.",
                            "Tek atış, tek ölü."),
    "That is the last one. Take him down.": ("Es el último. Acaba con él.", "C'est le dernier. Abattez-le.",
                                             "Das ist der Letzte. Schalte ihn aus.", "هذا آخرهم. أسقطه.",
                                             "É o último. Derrube-o.", "Это последний. Сними его.",
                                             "Bu sonuncusu. İndir onu."),
    "Requesting air support!": ("¡Solicito apoyo aéreo!", "Demande d'appui aérien !", "Fordere Luftunterstützung an!",
                                "نطلب دعما جويا!", "Pedindo apoio aéreo!", "Запрашиваю авиаподдержку!",
                                "Hava desteği istiyoruz!"),
    "Open fire!": ("¡Abrid fuego!", "Ouvrez le feu !", "Feuer frei!", "أطلقوا النار!", "Abrir fogo!",
                   "Открыть огонь!", "Ateş açın!"),
    "We are under heavy fire!": ("¡Estamos bajo fuego intenso!", "On est sous un feu nourri !",
                                 "Wir stehen unter schwerem Beschuss!", "نحن تحت نيران كثيفة!",
                                 "Estamos sob fogo pesado!", "Мы под плотным огнём!", "Yoğun ateş altındayız!"),
    "Shoot for the head!": ("¡Apunta a la cabeza!", "Visez la tête !", "Ziel auf den Kopf!", "صوب على الرأس!",
                            "Mire na cabeça!", "Цельтесь в голову!", "Kafaya nişan al!"),
    "Try again, soldier.": ("Inténtalo de nuevo, soldado.", "Réessayez, soldat.", "Versuch es noch mal, Soldat.",
                            "حاول مجددا أيها الجندي.", "Tente de novo, soldado.", "Попробуй ещё раз, солдат.",
                            "Tekrar dene, asker."),
    "Try some other time.": ("Será en otra ocasión.", "Ce sera pour une autre fois.", "Vielleicht ein andermal.",
                             "ربما في وقت آخر.", "Fica para outra vez.", "В другой раз.", "Başka zaman artık."),
    "You are not good enough.": ("No eres lo bastante bueno.", "Vous n'êtes pas à la hauteur.",
                                 "Du bist nicht gut genug.", "لست جيدا بما يكفي.", "Você não é bom o bastante.",
                                 "Ты недостаточно хорош.", "Yeterince iyi değilsin."),
    "You are not cut out for this job.": ("No estás hecho para este trabajo.", "Ce métier n'est pas pour vous.",
                                          "Du bist für diesen Job nicht gemacht.", "هذه المهمة ليست لك.",
                                          "Você não nasceu para isso.", "Ты не создан для этой работы.",
                                          "Bu iş sana göre değil."),
    "You lose.": ("Has perdido.", "Vous avez perdu.", "Du hast verloren.", "لقد خسرت.", "Você perdeu.",
                  "Ты проиграл.", "Kaybettin."),
    "Here they come!": ("¡Ahí vienen!", "Les voilà !", "Da kommen sie!", "ها هم قادمون!", "Lá vêm eles!",
                        "Они идут!", "Geliyorlar!"),
    "Next wave incoming!": ("¡Llega otra oleada!", "Nouvelle vague en approche !", "Nächste Welle im Anmarsch!",
                            "موجة جديدة قادمة!", "Próxima onda chegando!", "Идёт следующая волна!",
                            "Sıradaki dalga geliyor!"),
    "Reloading!": ("¡Recargando!", "Je recharge !", "Lade nach!", "أعيد التلقيم!", "Recarregando!", "Перезаряжаю!",
                   "Şarjör değişiyor!"),
    "Take cover!": ("¡A cubierto!", "À couvert !", "In Deckung!", "احتموا!", "Protejam-se!", "В укрытие!",
                    "Siper alın!"),
    "Contact! Enemy movement ahead!": ("¡Contacto! ¡Movimiento enemigo delante!", "Contact ! Mouvement ennemi devant !",
                                       "Kontakt! Feindbewegung voraus!", "اشتباك! تحرك للعدو أمامنا!",
                                       "Contato! Movimento inimigo à frente!", "Контакт! Впереди движение противника!",
                                       "Temas! İleride düşman hareketi!"),
    "one men left.": ("Queda uno.", "Plus qu'un.", "Noch einer.", "بقي واحد.", "Falta um.", "Остался один.",
                      "Bir kişi kaldı."),
    "two men left.": ("Quedan dos.", "Plus que deux.", "Noch zwei.", "بقي اثنان.", "Faltam dois.", "Осталось двое.",
                      "İki kişi kaldı."),
    "three men left.": ("Quedan tres.", "Plus que trois.", "Noch drei.", "بقي ثلاثة.", "Faltam três.",
                        "Осталось трое.", "Üç kişi kaldı."),
    "four men left.": ("Quedan cuatro.", "Plus que quatre.", "Noch vier.", "بقي أربعة.", "Faltam quatro.",
                       "Осталось четверо.", "Dört kişi kaldı."),
    "five men left.": ("Quedan cinco.", "Plus que cinq.", "Noch fünf.", "بقي خمسة.", "Faltam cinco.",
                       "Осталось пятеро.", "Beş kişi kaldı."),
}


def file_text(number, lang, entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Made by tools/make_language_files.py: change the table there and run it again. -->",
             "<Language ID=%s LANG=%s>" % (quoteattr(str(number)), quoteattr(lang))]
    for key, text in entries:
        lines.append("  <text key=%s>%s</text>" % (quoteattr(key), escape(text)))
    lines.append("</Language>")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content")
    sys.argv[1:] = [content]
    localised_texts.main()
    wanted = localised_texts.keys(content)
    missing = sorted(k for k in wanted if k not in TEXTS and k not in NAMES)
    folder = os.path.join(content, "languages")
    os.makedirs(folder, exist_ok=True)
    for column, (number, name, lang) in enumerate(LANGUAGES):
        entries = [(k, ENGLISH.get(k, k) if number == 1 else TEXTS[k][column - 1]) for k in TEXTS]
        entries += [(n, n) for n in NAMES]
        path = os.path.join(folder, name + ".xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(file_text(number, lang, entries))
        print("written " + path)
    unused = sorted(k for k in TEXTS if k not in wanted)
    for k in unused:
        print("no text in the game reads %r any more" % k)
    for k in missing:
        print("not translated: %r (%s)" % (k, ", ".join(sorted(wanted[k]))))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
