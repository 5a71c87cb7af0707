#!/usr/bin/env python3
"""Writes the sample stack's data files: referentiel.json and documents.json.

The texts are invented HR pages of a fictitious public organisation. They are
written the way the portal stores them: HTML character references (&eacute;,
&rsquo;, &nbsp;, &hellip;), a few double-encoded ones (&amp;nbsp;), tabs and
line breaks inside the texts, some words with real accents and some without.

The output is deterministic (fixed seed); run it again after editing the pools:
    python3 sample-stack/data/generate.py
"""

import html
import json
import random
import re
from datetime import date, timedelta
from pathlib import Path

HERE = Path(__file__).resolve().parent
PORTAL = "http://127.0.0.1:8984"

# Guides, in the order the side bar lists them (deliberately not alphabetical).
GUIDES = [
    ("CONG", "Cong&eacute;s &amp; absences", "#1E88E5"),
    ("PAIE", "Paie &amp; r&eacute;mun&eacute;ration", "#43A047"),
    ("ASS", "ASS (acc&egrave;s accompagnement)", "#8E24AA"),
    ("TELE", "T&eacute;l&eacute;travail &amp; temps de travail", "#00897B"),
    ("ALLOC", "Allocations &amp; prestations", "#E53935"),
    ("FORM", "Formation professionnelle", "#FB8C00"),
]
# A guide that the referential does not list: its hits must still show.
UNLISTED = ("DEPL", "Frais de d&eacute;placement")
# A guide whose key holds "all" in lower case: selecting it filters nothing.
# Listed last and written last, so that the pages above keep their texts.
ALL_KEY = ("Salles", "R&eacute;servation des salles &amp; locaux", "#6D4C41")

TYPES = {
    "FICHE": ("Fiche proc&eacute;dure", 1),
    "NOTE": ("Note de service", 2),
    "CIRC": ("Circulaire", 2),
    "FAQ": ("Foire aux questions", 3),
    "FORMU": ("Formulaire", 3),
}

TITLES = {
    "CONG": [
        ("Poser ses cong&eacute;s annuels", "FICHE", "Cong&eacute;s / Cong&eacute;s annuels"),
        ("Cong&eacute;s bonifi&eacute;s&nbsp;: conditions d&rsquo;ouverture", "CIRC", "Cong&eacute;s / Cong&eacute;s bonifi&eacute;s"),
        ("Compte &eacute;pargne-temps (CET)&nbsp;: alimentation et utilisation", "FICHE", "Cong&eacute;s / Compte &eacute;pargne-temps"),
        ("Cong&eacute; de maladie ordinaire", "FICHE", "Absences / Maladie"),
        ("Congés de maternité, de paternité et d'accueil de l'enfant", "NOTE", "Absences / Parentalité"),
        ("Autorisations d&rsquo;absence pour &eacute;v&eacute;nements familiaux", "CIRC", "Absences / Autorisations"),
        ("Report des conges non pris en fin d'annee", "FAQ", "Conges / Report"),
        ("CONGES : calendrier de depot des demandes d'ete", "NOTE", "Conges / Calendrier"),
        ("Demande de cong&eacute; sans traitement", "FORMU", "Cong&eacute;s / Formulaires"),
        ("Jours de fractionnement&hellip; comment sont-ils calcul&eacute;s&nbsp;?", "FAQ", "Cong&eacute;s / Fractionnement"),
        ("Cong&eacute; de proche aidant", "FICHE", "Absences / Aidants"),
        ("Don de jours de repos &agrave; un coll&egrave;gue", "FICHE", "Cong&eacute;s / Solidarit&eacute;"),
        ("Formulaire de demande de cong&eacute;s exceptionnels", "FORMU", "Cong&eacute;s / Formulaires"),
    ],
    "PAIE": [
        ("Lire son bulletin de paie", "FICHE", "Paie / Bulletin"),
        ("Calendrier de versement de la paie 2024", "NOTE", "Paie / Calendrier"),
        ("Prime de fin d&rsquo;ann&eacute;e&nbsp;: modalit&eacute;s de calcul", "CIRC", "R&eacute;mun&eacute;ration / Primes"),
        ("Supplément familial de traitement", "FICHE", "Rémunération / Éléments familiaux"),
        ("Pr&eacute;l&egrave;vement &agrave; la source&nbsp;: questions fr&eacute;quentes", "FAQ", "Paie / Imp&ocirc;t"),
        ("Indemnit&eacute; de r&eacute;sidence", "FICHE", "R&eacute;mun&eacute;ration / Indemnit&eacute;s"),
        ("R&eacute;gularisation d&rsquo;un trop-per&ccedil;u", "FICHE", "Paie / R&eacute;gularisations"),
        ("Heures suppl&eacute;mentaires&nbsp;: d&eacute;claration et paiement", "NOTE", "R&eacute;mun&eacute;ration / Heures suppl&eacute;mentaires"),
        ("Demande d&rsquo;avance sur salaire", "FORMU", "Paie / Formulaires"),
        ("Transmission du RIB pour le versement du salaire", "FORMU", "Paie / Formulaires"),
        ("Revalorisation du point d&rsquo;indice", "CIRC", "R&eacute;mun&eacute;ration / Grilles"),
        ("Paie des contractuels&nbsp;: ce qui change", "NOTE", "Paie / Contractuels"),
        ("Attestation de salaire pour la caisse d&rsquo;allocations familiales", "FAQ", "Paie / Attestations"),
    ],
    "ASS": [
        ("Rencontrer l&rsquo;assistante sociale du personnel", "FICHE", "Action sociale / Accueil"),
        ("Aide d&rsquo;urgence&nbsp;: secours exceptionnel", "CIRC", "Action sociale / Aides financi&egrave;res"),
        ("Pr&ecirc;t social &agrave; taux z&eacute;ro", "FICHE", "Action sociale / Pr&ecirc;ts"),
        ("Accompagnement en cas de surendettement", "FICHE", "Action sociale / Budget"),
        ("Logement&nbsp;: r&eacute;servations pour le personnel", "NOTE", "Action sociale / Logement"),
        ("Ch&egrave;ques emploi service universel (CESU) garde d&rsquo;enfant", "FICHE", "Action sociale / Famille"),
        ("Soutien psychologique&nbsp;: num&eacute;ro d&rsquo;&eacute;coute", "NOTE", "Action sociale / Sant&eacute;"),
        ("Handicap&nbsp;: am&eacute;nagement du poste de travail", "CIRC", "Action sociale / Handicap"),
        ("Demande d&rsquo;aide financi&egrave;re", "FORMU", "Action sociale / Formulaires"),
        ("Questions fr&eacute;quentes sur l&rsquo;action sociale", "FAQ", "Action sociale / Questions"),
        ("Restauration collective&nbsp;: participation de l&rsquo;employeur", "NOTE", "Action sociale / Restauration"),
        ("Retour &agrave; l&rsquo;emploi apr&egrave;s un arr&ecirc;t long", "FICHE", "Action sociale / Reprise"),
        ("Vacances&nbsp;: aides aux s&eacute;jours des enfants", "CIRC", "Action sociale / Loisirs"),
    ],
    "TELE": [
        ("T&eacute;l&eacute;travail&nbsp;: conditions et demande", "FICHE", "T&eacute;l&eacute;travail / Demande"),
        ("Charte du t&eacute;l&eacute;travail", "CIRC", "T&eacute;l&eacute;travail / Cadre"),
        ("Équipement du télétravailleur", "NOTE", "Télétravail / Équipement"),
        ("Forfait t&eacute;l&eacute;travail&nbsp;: indemnisation", "NOTE", "T&eacute;l&eacute;travail / Indemnisation"),
        ("Horaires variables et plages fixes", "FICHE", "Temps de travail / Horaires"),
        ("Badgeage&nbsp;: oubli et r&eacute;gularisation", "FAQ", "Temps de travail / Badgeage"),
        ("Temps partiel&nbsp;: quotit&eacute;s et d&eacute;marches", "FICHE", "Temps de travail / Temps partiel"),
        ("Droit &agrave; la d&eacute;connexion", "CIRC", "T&eacute;l&eacute;travail / Cadre"),
        ("Avenant de t&eacute;l&eacute;travail", "FORMU", "T&eacute;l&eacute;travail / Formulaires"),
        ("Travail sur site pendant les p&eacute;riodes d&rsquo;alerte", "NOTE", "Temps de travail / Continuit&eacute;"),
        ("Télétravail ponctuel : questions fréquentes", "FAQ", "Télétravail / Questions"),
        ("Demande de temps partiel", "FORMU", "Temps de travail / Formulaires"),
        ("Astreintes et interventions", "FICHE", "Temps de travail / Astreintes"),
    ],
    "ALLOC": [
        ("Allocation aux parents d&rsquo;enfants handicap&eacute;s", "FICHE", "Prestations / Handicap"),
        ("Prestation de garde des jeunes enfants", "FICHE", "Prestations / Petite enfance"),
        ("Aide &agrave; la rentr&eacute;e scolaire du personnel", "CIRC", "Prestations / Scolarit&eacute;"),
        ("Allocation de retour &agrave; l&rsquo;emploi", "FICHE", "Prestations / Ch&ocirc;mage"),
        ("Capital d&eacute;c&egrave;s&nbsp;: b&eacute;n&eacute;ficiaires et d&eacute;marches", "NOTE", "Prestations / D&eacute;c&egrave;s"),
        ("Mutuelle&nbsp;: participation employeur &agrave; la protection sociale compl&eacute;mentaire", "CIRC", "Prestations / Protection sociale"),
        ("Allocations&nbsp;: pi&egrave;ces justificatives &agrave; fournir", "FAQ", "Prestations / Justificatifs"),
        ("Demande d&rsquo;allocation pour frais de garde", "FORMU", "Prestations / Formulaires"),
        ("Chèque vacances", "NOTE", "Prestations / Loisirs"),
        ("Aide aux études des enfants", "FICHE", "Prestations / Scolarité"),
        ("Rente d&rsquo;invalidit&eacute;", "FICHE", "Prestations / Invalidit&eacute;"),
        ("Déclaration de changement de situation familiale", "FORMU", "Prestations / Formulaires"),
        ("Allocations familiales : questions fréquentes", "FAQ", "Prestations / Questions"),
    ],
    "FORM": [
        ("Compte personnel de formation (CPF)", "FICHE", "Formation / Droits"),
        ("Plan de formation 2024", "NOTE", "Formation / Plan"),
        ("Pr&eacute;parer un concours interne", "FICHE", "Formation / Concours"),
        ("Cong&eacute; de formation professionnelle", "CIRC", "Formation / Cong&eacute;s"),
        ("Bilan de comp&eacute;tences", "FICHE", "Formation / Orientation"),
        ("Validation des acquis de l&rsquo;exp&eacute;rience (VAE)", "FICHE", "Formation / Dipl&ocirc;mes"),
        ("Formation des nouveaux arrivants", "NOTE", "Formation / Accueil"),
        ("Inscription &agrave; une formation&nbsp;: mode d&rsquo;emploi", "FAQ", "Formation / Inscription"),
        ("Demande de formation", "FORMU", "Formation / Formulaires"),
        ("Frais de formation&nbsp;: prise en charge", "CIRC", "Formation / Frais"),
        ("Tutorat et apprentissage", "FICHE", "Formation / Apprentissage"),
        ("Entretien professionnel annuel", "NOTE", "Formation / Entretien"),
        ("Formation &agrave; distance&nbsp;: plateforme en ligne", "FAQ", "Formation / Distanciel"),
    ],
    "DEPL": [
        ("Frais de d&eacute;placement&nbsp;: bar&egrave;me des indemnit&eacute;s kilom&eacute;triques", "CIRC", "D&eacute;placements / Bar&egrave;mes"),
        ("Ordre de mission et remboursement", "FICHE", "D&eacute;placements / Mission"),
        ("Nuit&eacute;es et repas&nbsp;: plafonds", "NOTE", "D&eacute;placements / Plafonds"),
        ("État de frais", "FORMU", "Déplacements / Formulaires"),
    ],
    "Salles": [
        ("R&eacute;server une salle de r&eacute;union", "FICHE", "Locaux / Salles"),
        ("Salles de visioconf&eacute;rence&nbsp;: mode d&rsquo;emploi", "NOTE", "Locaux / Visioconf&eacute;rence"),
        ("Acc&egrave;s aux locaux en dehors des horaires d&rsquo;ouverture", "CIRC", "Locaux / Acc&egrave;s"),
        ("Signaler un incident dans les locaux", "FORMU", "Locaux / Formulaires"),
    ],
}

# Sentences of each theme. None of them holds the word "agent": the common
# word is added on purpose below, so that its number of hits is known.
THEME = {
    "CONG": [
        "Les cong&eacute;s annuels sont pos&eacute;s dans l&rsquo;application de gestion des temps, au moins quinze jours avant le premier jour d&rsquo;absence.",
        "La dur&eacute;e des congés annuels est de cinq fois les obligations hebdomadaires de service, soit vingt-cinq jours pour un temps plein.",
        "Une absence du service ne peut exc&eacute;der trente et un jours cons&eacute;cutifs, sauf pour les cong&eacute;s bonifi&eacute;s.",
        "Les conges non pris au 31 decembre peuvent etre reportes jusqu'au 30 avril de l'annee suivante, avec l'accord du responsable.",
        "Le calendrier des CONGES d'ete est arrete au 31 mars&nbsp;: les demandes deposees apres cette date sont traitees dans l'ordre d'arrivee.",
        "Un cong&eacute; de maladie est justifi&eacute; par un avis d&rsquo;arr&ecirc;t de travail transmis sous quarante-huit heures.",
        "Les jours non pris peuvent alimenter le compte &eacute;pargne-temps dans la limite de dix jours par an.",
        "Le responsable de service valide la demande ou la refuse en motivant sa d&eacute;cision&nbsp;; le silence vaut accord au bout de huit jours.",
        "Un ou deux jours de fractionnement sont accord&eacute;s lorsque cinq &agrave; sept jours sont pris en dehors de la p&eacute;riode du 1er mai au 31 octobre.",
        "Le congé de proche aidant permet d'accompagner un membre de sa famille en perte d'autonomie, pour trois mois renouvelables.",
        "Les autorisations d&rsquo;absence pour mariage, naissance ou d&eacute;c&egrave;s sont accord&eacute;es sur pr&eacute;sentation d&rsquo;un justificatif.",
        "Le don de jours de repos est anonyme et sans contrepartie&nbsp;; il ne peut pas porter sur les jours de fractionnement.",
        "Pendant un cong&eacute; sans traitement, les droits &agrave; l&rsquo;avancement et &agrave; la retraite sont suspendus.",
    ],
    "PAIE": [
        "Le bulletin de paie est d&eacute;pos&eacute; chaque mois dans l&rsquo;espace num&eacute;rique personnel, o&ugrave; il reste consultable pendant cinquante ans.",
        "La paie est vers&eacute;e le 27 du mois, ou le jour ouvr&eacute; pr&eacute;c&eacute;dent lorsque cette date tombe un samedi ou un dimanche.",
        "Le traitement brut d&eacute;pend de l&rsquo;indice major&eacute; et de la valeur du point d&rsquo;indice en vigueur.",
        "La prime de fin d&rsquo;ann&eacute;e est vers&eacute;e avec la paie de novembre, au prorata du temps de pr&eacute;sence.",
        "Le supplément familial de traitement est ouvert dès le premier enfant à charge et versé à un seul des deux parents.",
        "Le taux de pr&eacute;l&egrave;vement &agrave; la source est transmis par l&rsquo;administration fiscale&nbsp;; le service de paie ne peut pas le modifier.",
        "Un trop-per&ccedil;u est r&eacute;cup&eacute;r&eacute; par retenues mensuelles, apr&egrave;s un courrier qui en pr&eacute;cise le montant et l&rsquo;&eacute;ch&eacute;ancier.",
        "Les heures suppl&eacute;mentaires sont d&eacute;clar&eacute;es avant le 10 du mois et pay&eacute;es sur la paie du mois suivant.",
        "Une avance sur salaire peut &ecirc;tre consentie en cas de difficult&eacute; passag&egrave;re, dans la limite de la moiti&eacute; du net mensuel.",
        "Tout changement de coordonn&eacute;es bancaires doit &ecirc;tre signal&eacute; avant le 5 du mois pour &ecirc;tre pris en compte sur la paie en cours.",
        "L&rsquo;indemnit&eacute; de r&eacute;sidence varie selon la zone g&eacute;ographique d&rsquo;affectation&nbsp;: 0&nbsp;%, 1&nbsp;% ou 3&nbsp;% du traitement.",
        "L&rsquo;attestation de salaire est &eacute;tablie sur demande, sous huit jours, pour les organismes sociaux.",
    ],
    "ASS": [
        "L&rsquo;assistante sociale du personnel re&ccedil;oit sur rendez-vous, dans le respect du secret professionnel.",
        "Un secours exceptionnel peut &ecirc;tre accord&eacute; en cas d&rsquo;&eacute;v&eacute;nement grave et impr&eacute;vu&nbsp;: d&eacute;c&egrave;s, sinistre, s&eacute;paration.",
        "Le pr&ecirc;t social &agrave; taux z&eacute;ro est remboursable en vingt-quatre mensualit&eacute;s au plus.",
        "En cas de surendettement, un accompagnement budg&eacute;taire est propos&eacute; avant le d&eacute;p&ocirc;t d&rsquo;un dossier aupr&egrave;s de la commission.",
        "Des logements sont r&eacute;serv&eacute;s pour le personnel aupr&egrave;s des bailleurs sociaux partenaires.",
        "Les ch&egrave;ques emploi service universel participent aux frais de garde des enfants de moins de six ans.",
        "Une ligne d&rsquo;&eacute;coute psychologique, anonyme et gratuite, r&eacute;pond vingt-quatre heures sur vingt-quatre.",
        "L&rsquo;am&eacute;nagement du poste de travail est pr&eacute;conis&eacute; par le m&eacute;decin du travail et financ&eacute; par l&rsquo;employeur.",
        "La commission d&rsquo;action sociale se r&eacute;unit une fois par mois pour examiner les demandes d&rsquo;aide.",
        "La participation de l&rsquo;employeur au prix du repas est appliqu&eacute;e directement en caisse.",
        "Le retour apr&egrave;s un arr&ecirc;t long est pr&eacute;par&eacute; lors d&rsquo;une visite de pr&eacute;-reprise avec le m&eacute;decin du travail.",
        "Les aides aux s&eacute;jours d&rsquo;enfants sont modul&eacute;es selon le quotient familial.",
    ],
    "TELE": [
        "Le t&eacute;l&eacute;travail est ouvert &agrave; raison de deux jours par semaine au plus, apr&egrave;s six mois d&rsquo;anciennet&eacute; sur le poste.",
        "La demande de télétravail précise les jours souhaités, le lieu d'exercice et les activités télétravaillables.",
        "L&rsquo;employeur fournit un ordinateur portable, un casque et un second &eacute;cran sur demande.",
        "Le forfait t&eacute;l&eacute;travail est vers&eacute; trimestriellement, dans la limite de deux cent vingt jours par an.",
        "Les plages fixes vont de 9&nbsp;h&nbsp;30 &agrave; 11&nbsp;h&nbsp;30 et de 14&nbsp;h &agrave; 16&nbsp;h&nbsp;; en dehors, les horaires sont libres.",
        "Un oubli de badgeage est r&eacute;gularis&eacute; dans l&rsquo;application par une demande motiv&eacute;e, valid&eacute;e par le responsable.",
        "Le temps partiel est accord&eacute; pour une dur&eacute;e d&rsquo;un an, renouvelable tacitement, &agrave; 50, 60, 70, 80 ou 90&nbsp;%.",
        "Le droit &agrave; la d&eacute;connexion interdit l&rsquo;envoi de messages entre 20&nbsp;h et 7&nbsp;h, sauf urgence.",
        "L&rsquo;avenant de t&eacute;l&eacute;travail est sign&eacute; par le responsable et transmis au service des ressources humaines.",
        "Pendant les périodes d'alerte, la présence sur site est réduite aux missions qui ne peuvent pas être exercées à distance.",
        "Les astreintes sont indemnis&eacute;es au forfait&nbsp;; les interventions sont r&eacute;cup&eacute;r&eacute;es ou pay&eacute;es.",
        "Le télétravail ponctuel est possible jusqu'à dix jours par an, sans avenant, sur simple accord du responsable.",
    ],
    "ALLOC": [
        "L&rsquo;allocation aux parents d&rsquo;enfants handicap&eacute;s est vers&eacute;e mensuellement jusqu&rsquo;aux vingt ans de l&rsquo;enfant.",
        "La prestation de garde est ouverte pour les enfants de moins de six ans confi&eacute;s &agrave; une cr&egrave;che ou &agrave; une assistante maternelle.",
        "L&rsquo;aide &agrave; la rentr&eacute;e scolaire est vers&eacute;e en ao&ucirc;t, sur d&eacute;claration avant le 30 juin.",
        "L&rsquo;allocation de retour &agrave; l&rsquo;emploi est calcul&eacute;e sur les salaires des vingt-quatre derniers mois.",
        "Le capital d&eacute;c&egrave;s est vers&eacute; au conjoint, aux enfants ou, &agrave; d&eacute;faut, aux ascendants.",
        "La participation de l&rsquo;employeur &agrave; la mutuelle est de quinze euros par mois pour un contrat labellis&eacute;.",
        "Les pièces justificatives sont le livret de famille, le dernier avis d'imposition et un justificatif de domicile.",
        "Les chèques vacances sont financés à hauteur de 10 à 30 % selon le revenu fiscal de référence.",
        "L&rsquo;aide aux &eacute;tudes est accord&eacute;e pour les enfants de seize &agrave; vingt-cinq ans poursuivant des &eacute;tudes sup&eacute;rieures.",
        "La rente d&rsquo;invalidit&eacute; est r&eacute;vis&eacute;e chaque ann&eacute;e au 1er janvier.",
        "Tout changement de situation familiale est d&eacute;clar&eacute; dans le mois, avec les pi&egrave;ces qui l&rsquo;attestent.",
        "Les allocations sont suspendues lorsque les justificatifs annuels ne sont pas fournis avant le 31 mars.",
    ],
    "FORM": [
        "Le compte personnel de formation est cr&eacute;dit&eacute; de vingt-cinq heures par an, dans la limite de cent cinquante heures.",
        "Le plan de formation recense les actions prioritaires de l&rsquo;ann&eacute;e&nbsp;: management, num&eacute;rique, pr&eacute;vention.",
        "Une pr&eacute;paration aux concours internes est propos&eacute;e chaque automne, avec des &eacute;preuves blanches.",
        "Le cong&eacute; de formation professionnelle est r&eacute;mun&eacute;r&eacute; &agrave; 85&nbsp;% du traitement pendant douze mois.",
        "Le bilan de comp&eacute;tences dure vingt-quatre heures au plus et reste confidentiel.",
        "La validation des acquis de l&rsquo;exp&eacute;rience permet d&rsquo;obtenir tout ou partie d&rsquo;un dipl&ocirc;me.",
        "Les nouveaux arrivants suivent un parcours d&rsquo;accueil de trois jours dans les six mois qui suivent leur arriv&eacute;e.",
        "L&rsquo;inscription &agrave; une formation se fait en ligne&nbsp;; le responsable la valide sous dix jours.",
        "Les frais de formation sont pris en charge par l&rsquo;employeur, transport et h&eacute;bergement compris.",
        "Le tuteur consacre deux heures par semaine &agrave; l&rsquo;apprenti et b&eacute;n&eacute;ficie d&rsquo;une formation de tuteur.",
        "L&rsquo;entretien professionnel fait le point sur le parcours, les comp&eacute;tences et les projets de formation.",
        "La plateforme de formation &agrave; distance propose des modules courts, accessibles depuis le poste de travail.",
    ],
    "Salles": [
        "Les salles de r&eacute;union se r&eacute;servent dans l&rsquo;agenda partag&eacute;, au plus tard la veille.",
        "Une salle r&eacute;serv&eacute;e et inoccup&eacute;e au bout de quinze minutes est lib&eacute;r&eacute;e.",
        "Les cl&eacute;s des locaux sont remises &agrave; l&rsquo;accueil contre signature du registre.",
        "Les salles &eacute;quip&eacute;es de visioconf&eacute;rence sont prioritaires pour les r&eacute;unions &agrave; distance.",
        "Tout incident dans les locaux est signal&eacute; au service logistique le jour m&ecirc;me.",
    ],
    "DEPL": [
        "Les indemnit&eacute;s kilom&eacute;triques d&eacute;pendent de la puissance fiscale du v&eacute;hicule et de la distance annuelle parcourue.",
        "L&rsquo;ordre de mission est sign&eacute; avant le d&eacute;part&nbsp;; sans lui, aucun frais ne peut &ecirc;tre rembours&eacute;.",
        "La nuit&eacute;e est rembours&eacute;e dans la limite de 90 euros, 120 euros dans les grandes villes.",
        "L'état de frais est transmis dans les trois mois qui suivent la mission, avec les justificatifs originaux.",
        "Le repas pris au restaurant administratif est rembours&eacute; au tarif r&eacute;duit.",
    ],
}

# Common administrative sentences shared by every guide (no "agent" either).
GENERIC = [
    "Pour toute question, contactez votre gestionnaire de proximit&eacute;, dont les coordonn&eacute;es figurent dans l&rsquo;annuaire.",
    "Les formulaires sont disponibles dans l&rsquo;espace documentaire, rubrique &laquo;&nbsp;Mes d&eacute;marches&nbsp;&raquo;.",
    "Cette fiche remplace la version pr&eacute;c&eacute;dente&nbsp;; les demandes d&eacute;j&agrave; d&eacute;pos&eacute;es restent instruites selon les anciennes r&egrave;gles.",
    "La demande est instruite dans un d&eacute;lai d&rsquo;un mois &agrave; compter de la r&eacute;ception du dossier complet.",
    "Un dossier incomplet est retourn&eacute; avec la liste des pi&egrave;ces manquantes&hellip;",
    "Textes de r&eacute;f&eacute;rence&nbsp;: d&eacute;cret du 26 octobre 1984 modifi&eacute;, note de service du 3 janvier 2023.",
    "En cas de d&eacute;saccord, un recours gracieux peut &ecirc;tre form&eacute; dans les deux mois.",
    "Les informations recueillies sont trait&eacute;es par la direction des ressources humaines et conserv&eacute;es le temps n&eacute;cessaire.",
    "Les montants indiqu&eacute;s sont r&eacute;vis&eacute;s chaque ann&eacute;e&amp;nbsp;: v&eacute;rifiez la date de mise &agrave; jour de cette page.",
    "Le service des ressources humaines accuse r&eacute;ception de la demande par courriel.",
    "Les pi&egrave;ces justificatives sont d&eacute;pos&eacute;es au format PDF, un fichier par pi&egrave;ce.",
    "Les d&eacute;lais indiqu&eacute;s courent &agrave; partir de la date de d&eacute;p&ocirc;t de la demande compl&egrave;te.",
    "Les demandes urgentes sont signal&eacute;es par t&eacute;l&eacute;phone en plus du d&eacute;p&ocirc;t en ligne.",
    "La d&eacute;cision est notifi&eacute;e par &eacute;crit, avec l&rsquo;indication des voies et d&eacute;lais de recours.",
    "Le comit&eacute; social d&rsquo;administration est consult&eacute; sur les r&egrave;gles g&eacute;n&eacute;rales d&eacute;crites ici.",
    "Pour en savoir plus, consultez la foire aux questions de la rubrique ou votre correspondant local.",
]

# Sentences that carry the common word ("agent" / "agents" / "l'agent").
AGENT = [
    "L&rsquo;agent adresse sa demande &agrave; son responsable hi&eacute;rarchique, qui la transmet avec son avis.",
    "Chaque agent peut consulter l&rsquo;&eacute;tat de ses droits dans son espace num&eacute;rique personnel.",
    "Les agents &agrave; temps partiel b&eacute;n&eacute;ficient des m&ecirc;mes droits, calcul&eacute;s au prorata de leur quotit&eacute;.",
    "L&rsquo;agent est inform&eacute; par courriel de l&rsquo;avancement de son dossier.",
    "Les agents contractuels sont concern&eacute;s d&egrave;s lors que leur contrat d&eacute;passe six mois.",
    "Un entretien est propos&eacute; &agrave; l&rsquo;agent qui en fait la demande.",
    "L'agent conserve une copie de sa demande et des pièces transmises.",
    "Les agents nouvellement affect&eacute;s se rapprochent de leur gestionnaire d&egrave;s leur arriv&eacute;e.",
    "Lorsque l&rsquo;agent change d&rsquo;affectation, ses droits le suivent dans son nouveau service.",
    "L&rsquo;agent peut se faire accompagner par un repr&eacute;sentant du personnel de son choix.",
    "Les agents en poste dans les services d&eacute;concentr&eacute;s suivent la m&ecirc;me proc&eacute;dure.",
    "Si l&rsquo;agent est absent, la demande peut &ecirc;tre d&eacute;pos&eacute;e par un proche muni d&rsquo;une procuration.",
]

# Step lists, written with real tabs, for the procedure sheets.
STEPS = [
    "\u00c9tapes&nbsp;:\n\t1. remplir le formulaire en ligne&nbsp;;\n\t2. joindre les pi&egrave;ces justificatives&nbsp;;\n\t3. attendre la validation du responsable&nbsp;;\n\t4. conserver l&rsquo;accus&eacute; de r&eacute;ception.",
    "Pi&egrave;ces &agrave; fournir&nbsp;:\n\t- une pi&egrave;ce d&rsquo;identit&eacute;&nbsp;;\n\t- le dernier bulletin de paie&nbsp;;\n\t- tout justificatif utile&hellip;",
    "Calendrier&nbsp;:\n\tjanvier\td&eacute;p&ocirc;t des demandes\n\tmars\texamen en commission\n\tavril\tnotification des d&eacute;cisions",
]

FAQ_LINES = [
    "Q&nbsp;: Qui contacter en cas de doute&nbsp;?\nR&nbsp;: Votre gestionnaire de proximit&eacute;, par t&eacute;l&eacute;phone ou par courriel.",
    "Q&nbsp;: Puis-je modifier une demande d&eacute;j&agrave; envoy&eacute;e&nbsp;?\nR&nbsp;: Oui, tant qu&rsquo;elle n&rsquo;a pas &eacute;t&eacute; valid&eacute;e&amp;nbsp;; ensuite, d&eacute;posez une nouvelle demande.",
    "Q&nbsp;: Combien de temps faut-il attendre&nbsp;?\nR&nbsp;: Comptez un mois&hellip; parfois moins en dehors des p&eacute;riodes de forte activit&eacute;.",
]

# Long pages (several hundred words): index within each guide.
LONG = {"CONG": {0, 3}, "PAIE": {0, 4}, "ASS": {0, 9}, "TELE": {0, 1}, "ALLOC": {5}, "FORM": {0, 3}, "DEPL": {0}}

AGENT_WORD = re.compile(r"\bagents?\b", re.IGNORECASE)


def paragraph(rng, pool, n):
    return " ".join(rng.sample(pool, min(n, len(pool))))


def build_text(rng, key, typ, long_page, with_agent):
    theme = THEME[key]
    parts = []
    if long_page:
        for _ in range(6):
            mix = rng.sample(theme, 3) + rng.sample(GENERIC, 2)
            if with_agent:
                mix += rng.sample(AGENT, 2)
            rng.shuffle(mix)
            parts.append(" ".join(mix))
        parts.insert(2, rng.choice(STEPS))
        parts.append(rng.choice(FAQ_LINES))
    else:
        body = rng.sample(theme, rng.randint(2, 3)) + rng.sample(GENERIC, rng.randint(1, 2))
        if with_agent:
            body.insert(rng.randint(0, len(body)), rng.choice(AGENT))
        parts.append(" ".join(body))
        if typ == "FICHE":
            parts.append(rng.choice(STEPS))
        if typ == "FAQ":
            parts.append(rng.choice(FAQ_LINES))
        if typ == "FORMU":
            parts.append("Formulaire &agrave; compl&eacute;ter, signer et d&eacute;poser en ligne.\tR&eacute;f.&nbsp;: " + key + "-" + str(rng.randint(10, 99)))
    return "\n\n".join(parts)


ACCENTED_LETTER = re.compile(r"&[A-Za-z](?:acute|grave|circ|uml|cedil|tilde|ring|lig);")


def main():
    rng = random.Random(2023)
    labels = dict((k, lib) for k, lib, _ in GUIDES)
    labels[UNLISTED[0]] = UNLISTED[1]
    labels[ALL_KEY[0]] = ALL_KEY[1]

    referentiel = {}
    for key, lib, color in GUIDES + [ALL_KEY]:
        referentiel[key] = {"lib": lib, "logo": f"{PORTAL}/logos/{key}.svg", "color": color}

    docs = []
    n = 0
    day = date(2019, 1, 7)
    for key in [k for k, _, _ in GUIDES] + [UNLISTED[0], ALL_KEY[0]]:
        for i, (title, typ, rubric) in enumerate(TITLES[key]):
            n += 1
            obj_id = 40000 + 17 * n
            # Questions hang under the guide's first page, as the portal files them.
            parent = obj_id if typ != "FAQ" else 40000 + 17 * (n - i)
            # The common word stays in the pages it was in before ALL_KEY came.
            with_agent = n % 3 != 0 and key != ALL_KEY[0]
            text = build_text(rng, key, typ, i in LONG.get(key, ()), with_agent)
            if n % 4 != 0:
                # Most pages store their accented letters as such; a quarter
                # keep the portal's old habit of character references.
                text = ACCENTED_LETTER.sub(lambda m: html.unescape(m.group(0)), text)
            day += timedelta(days=rng.randint(9, 31))
            docs.append({
                "id": f"orv-{obj_id}",
                "soc_s": labels[key],
                "soc_short_s": key,
                "ong_i": rng.randint(1, 4),
                "obj_typ_s": TYPES[typ][0],
                "obj_typ_short_s": typ,
                "obj_id_i": obj_id,
                "obj_parent_id_i": parent,
                "obj_titr_t": title,
                "dpub_dt": day.isoformat() + "T00:00:00Z",
                "rubrclas_t": rubric,
                "obj_cont_t": text,
                "ordre_i": TYPES[typ][1] if rng.random() < 0.7 else rng.randint(1, 3),
            })

    with_word = sum(1 for d in docs if AGENT_WORD.search(d["obj_titr_t"] + " " + d["obj_cont_t"] + " " + d["rubrclas_t"]))
    assert 45 < with_word <= 60, with_word
    long_pages = sum(1 for d in docs if len(d["obj_cont_t"].split()) >= 300)
    assert long_pages >= 6, long_pages

    (HERE / "referentiel.json").write_text(json.dumps(referentiel, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    (HERE / "documents.json").write_text(json.dumps(docs, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    print(f"{len(docs)} documents, {with_word} with 'agent', {long_pages} long pages")


if __name__ == "__main__":
    main()
