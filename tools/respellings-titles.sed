s/\bgelang\b/[[g@l'aN]]/g
s/\bsemut\b/[[s@m'ut]]/g
s/\bkecil\b/[[k@tS'il]]/g
s/\bsenang\b/[[s@n'aN]]/g
s/\bbesar\b/[[b@s'ar]]/g
